#include "Home.h"

#include "app/Osmira3.h"
#include "util/Xml.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>

Home::Home(QGraphicsItem* parent)
    : Common(parent)
{
    Osmira3::homeObject = this;
    m_background = new QGraphicsRectItem(this);
    m_background->setBrush(Qt::white);
    m_background->setPen(Qt::NoPen);
    auto* title =
        TM().newSingleLineTF(this, QStringLiteral("title_tf"), 0, 40, 30, QStringLiteral("home"));
    title->setMarkup(QStringLiteral("<p><head><b>Osmira</b></head></p>"));
    homePageResize();
}

Home::~Home()
{
    if (Osmira3::homeObject == this)
        Osmira3::homeObject = nullptr;
}

void Home::setData(const QDomDocument& catalogue)
{
    m_catalogue = catalogue;
    buildModuleList();
}

void Home::buildModuleList()
{
    delete m_modules;
    m_modules = new Common(this);
    m_modules->setObjectName(QStringLiteral("modules_mc"));
    m_modules->setPos(40, 90);
    qreal y = 0;
    const auto modules = Xml::childElements(m_catalogue.documentElement(), QStringLiteral("mod"));
    for (const QDomElement& mod : modules) {
        auto* field = TM().newSingleLineTF(m_modules, mod.attribute(QStringLiteral("id")), 0, 0, y,
                                           QStringLiteral("home"));
        field->setMarkup(QStringLiteral("<p>%1</p>").arg(getValue(mod).value_or(QString())));
        y += field->height() + 8;
    }
}

void Home::homePageResize()
{
    m_background->setRect(0, 0, Osmira3::DStageWidth, Osmira3::DStageHeight);
}
