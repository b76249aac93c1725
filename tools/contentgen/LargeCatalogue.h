#pragma once

#include "Catalogue.h"

// The benchmark catalogue at the scale of the real content: the sample catalogue plus practice
// systems in every module, about 1,500 images in sets of up to 75 rows with up to 24 hotspots,
// 33 rotation folders of which 22 are linked by 105 entries, and one 1600 x 1200 artwork with
// 24 hotspots.
class LargeCatalogue
{
public:
    static constexpr int targetImages = 1500;
    static constexpr int systemsPerModule = 6;
    static constexpr int regionsPerSystem = 4;
    static constexpr int longestSet = 75;
    static constexpr int rotationFolders = 33;
    static constexpr int linkedFolders = 22;
    static constexpr int rotationEntries = 105;
    static constexpr int repeatedIds = 4;

    static Catalogue make(const Catalogue& base);

private:
    static void addRotations(Catalogue& cat, const QStringList& candidates);
};
