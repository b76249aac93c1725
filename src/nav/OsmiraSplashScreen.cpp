/*
 * Draws the splash when it first gets a scene, at the stage size of that moment. Later scene
 * changes find m_drawn set and leave the drawing and its recorded area alone. After that, freeze
 * puts a graphics effect over the whole item.
 */
#include "OsmiraSplashScreen.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Stage.h"
#include "nav/Home.h"
#include "util/TextField.h"
#include "widgets/FrozenDrawing.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>

OsmiraSplashScreen::OsmiraSplashScreen(QGraphicsItem* parent)
    : Common(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

QVariant OsmiraSplashScreen::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // The same change is reported with no scene when the item is taken out of one, so the scene is
    // tested too.
    if (change == ItemSceneHasChanged && scene() && !m_drawn)
        draw();
    return Common::itemChange(change, value);
}

void OsmiraSplashScreen::draw()
{
    m_drawn = true;
    const qreal w = Stage::DStageWidth;
    const qreal h = Stage::DStageHeight;
    m_area = QRectF(0, 0, w, h);
    auto* background = new QGraphicsRectItem(m_area, this);
    background->setBrush(Qt::white);
    background->setPen(Qt::NoPen);

    Asset* bar = AssetFactory::create(QStringLiteral("menuBarBkg"), this);
    bar->setSize({w, bar->height()});
    Asset* logo = AssetFactory::create(QStringLiteral("OsmiraLogo"), this);
    logo->setPos(20, bar->height() + 30);

    const QString sheet = QStringLiteral("home");
    TextField* loading = TM().newSingleLineTF(this, QStringLiteral("loading_tf"), 0, 0, 0, sheet);
    loading->setMarkup(QStringLiteral("<p><head>Loading...</head></p>"));
    // Centring needs the label's size, so the markup is set first.
    loading->setPos((w - loading->width()) / 2, (h - loading->height()) / 2);
    TextField* copyright =
        TM().newSingleLineTF(this, QStringLiteral("cprt_tf"), 0, 20, h - 75, sheet);
    copyright->setMarkup(QStringLiteral("<p><cprt>%1</cprt></p>").arg(Home::COPYRIGHT));

    const auto children = childItems();
    for (QGraphicsItem* child : children) {
        // Refusing buttons on the parent does not cover its children, which are hit by themselves;
        // each direct child has to refuse too.
        child->setAcceptedMouseButtons(Qt::NoButton);
        child->setAcceptHoverEvents(false);
    }
}

void OsmiraSplashScreen::freeze()
{
    // The item takes ownership of the effect, and a further call would replace and delete the
    // earlier one.
    setGraphicsEffect(new widgets::FrozenDrawing);
}
