#pragma once

#include "PanelLayout.h"

#include <QImage>
#include <QList>
#include <QStringList>

// Whether the texts of a module panel stay within the panel's text column and stand out from
// its picture, as the home page sets them on a 1024 x 768 stage.
class PanelChecker
{
public:
    // One line per problem, naming the text.
    static QStringList check(const QImage& picture, const QList<PanelLayout::Text>& texts);
};
