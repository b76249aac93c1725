#pragma once

#include <QString>

class Asset;
class QGraphicsItem;

// Creates the pre-drawn artworks by name from the SVGs in the resources (":/assets/{name}.svg").
namespace AssetFactory {

// nullptr when there is no artwork of that name.
Asset* create(const QString& name, QGraphicsItem* parent = nullptr);
// The artwork as a button: named, taking presses and hover; nullptr as create().
Asset* createButton(const QString& name, const QString& objectName, QGraphicsItem* parent);
bool exists(const QString& name);

} // namespace AssetFactory
