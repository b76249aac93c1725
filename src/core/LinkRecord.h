#pragma once

#include <QDomElement>
#include <QMetaType>
#include <QString>
#include <optional>

// What a click on a catalogue entry hands over: the entry, its parent and, for a region, its
// module; from the search also the position of the found image in the entry's set.
struct LinkRecord
{
    QString value;
    QDomElement node;
    QString id;
    QString prnVal;
    QString prnId;
    std::optional<QString> pprnVal;
    std::optional<QString> pprnId;
    std::optional<int> imageNumber;

    QString moduleCode() const { return pprnId.value_or(prnId); }
};

Q_DECLARE_METATYPE(LinkRecord)
