#pragma once

#include <QString>

class Asset;
class QGraphicsItem;

// Creates the pre-drawn artworks by name from the SVGs in the resources (":/assets/{name}.svg").
namespace AssetFactory {

// nullptr when there is no artwork of that name.
Asset* create(const QString& name, QGraphicsItem* parent = nullptr);
bool exists(const QString& name);

} // namespace AssetFactory
