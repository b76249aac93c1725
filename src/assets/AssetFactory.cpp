/*
 * Turns an artwork name into an Asset by way of a resource path and a cached SVG renderer. Buttons
 * take the same route as plain artworks and are then renamed and made interactive.
 */
#include "AssetFactory.h"

#include "Asset.h"

#include <QFile>
#include <QHash>
#include <QSvgRenderer>
#include <memory>

namespace AssetFactory {
namespace {

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/assets/%1.svg").arg(name);
}

// Parsed once per process: every button of one kind shares one renderer.
std::shared_ptr<QSvgRenderer> renderer(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    if (auto it = renderers.constFind(name); it != renderers.cend())
        return it.value();
    auto r = std::make_shared<QSvgRenderer>(resourcePath(name));
    // A failed load isn't stored, so the same name is tried again at the next request.
    if (!r->isValid())
        return nullptr;
    renderers.insert(name, r);
    return r;
}

} // namespace

Asset* createButton(const QString& name, const QString& objectName, QGraphicsItem* parent)
{
    Asset* button = create(name, parent);
    if (button) {
        button->setObjectName(objectName);
        button->setInteractive(true);
    }
    return button;
}

// Checks only that the file is there; create can still return nullptr if its content isn't a valid
// SVG.
bool exists(const QString& name)
{
    return QFile::exists(resourcePath(name));
}

Asset* create(const QString& name, QGraphicsItem* parent)
{
    auto r = renderer(name);
    if (!r)
        return nullptr;
    auto* asset = new Asset(std::move(r), {}, parent);
    asset->setObjectName(name);
    return asset;
}

} // namespace AssetFactory
