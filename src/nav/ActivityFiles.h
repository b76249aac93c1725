#pragma once

#include <QDomDocument>
#include <optional>

// The parsed activity files of an opened entry, each present when the entry has that activity.
struct ActivityFiles
{
    std::optional<QDomDocument> selfReview;
    std::optional<QDomDocument> quiz;
    std::optional<QDomDocument> lab;
    std::optional<QDomDocument> animationQuiz;
};
