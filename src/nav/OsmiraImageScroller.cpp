/*
 * Paints a white page of a given size and puts one artwork on it, either the help picture or the
 * credits inside a scrolling pane. The size set by drawBackground is both the bounding rectangle
 * and the basis for centring, so it has to be set before addImage places anything. A press on the
 * help artwork's link is passed on through this object's own signal, which opens the support page.
 */
#include "OsmiraImageScroller.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Settings.h"
#include "nav/WebPage.h"
#include "widgets/Group.h"
#include "widgets/ScrollPane.h"

#include <QPainter>
#include <cmath>

OsmiraImageScroller::OsmiraImageScroller(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    connect(this, &OsmiraImageScroller::gotoHelpWebsite, this,
            &OsmiraImageScroller::openSupportPage);
}

QRectF OsmiraImageScroller::boundingRect() const
{
    return {QPointF(0, 0), m_background};
}

void OsmiraImageScroller::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(boundingRect(), Qt::white);
}

void OsmiraImageScroller::drawBackground(qreal width, qreal height)
{
    // The scene has to hear of the change while boundingRect still returns the old size.
    prepareGeometryChange();
    m_background = QSizeF(width, height);
    update();
}

void OsmiraImageScroller::addImage(const QString& kind)
{
    if (kind == HELP)
        addHelp();
    else if (kind == CREDITS)
        addCredits();
}

qreal OsmiraImageScroller::centredX(qreal width) const
{
    // Rounded down to a whole pixel: a page of 1000 with content of 301 gives 349. Content wider
    // than the page starts at 0.
    return std::max<qreal>(0, std::floor((m_background.width() - width) / 2));
}

void OsmiraImageScroller::addHelp()
{
    Asset* help = AssetFactory::create(HELP, this);
    help->setX(centredX(help->width()));
    m_content = help;
    if (Asset* link = help->part(QStringLiteral("helpLink"))) {
        link->setInteractive(true);
        connect(link, &Asset::pressed, this, &OsmiraImageScroller::gotoHelpWebsite);
    }
}

void OsmiraImageScroller::addCredits()
{
    auto* credits = new widgets::Group(CREDITS, this);
    auto* scroller = new widgets::ScrollPane(QStringLiteral("scroller"), credits);
    scroller->setContent(AssetFactory::create(CREDITS));
    scroller->setPos(centredX(scroller->width()), 4);
    m_content = credits;
    const qreal holderHeight = childrenBoundingRect().united(boundingRect()).height();
    // The pane starts 4 below the top, so taking 8 off leaves 4 free at the bottom as well.
    scroller->setHeight(holderHeight - 8);
}

void OsmiraImageScroller::openSupportPage()
{
    nav::WebPage::open(this, Settings::SUPPORT_PAGE);
}
