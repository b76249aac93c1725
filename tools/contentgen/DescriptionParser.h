#pragma once

#include "Catalogue.h"
#include "DescriptionNode.h"

#include <optional>

// Turns the description file into the catalogue, checking every name and id on the way; the
// first fault ends the parse with a message that names its line.
class DescriptionParser
{
public:
    static std::optional<Catalogue> parse(const QString& text, QString* error);

private:
    explicit DescriptionParser(Catalogue& catalogue)
        : m_cat(catalogue)
    {}

    bool top(const DescriptionNode& node);
    bool module(const DescriptionNode& node);
    bool system(const DescriptionNode& node, Module& module);
    bool entry(const DescriptionNode& node, Entry& entry, const QString& mod,
               const QString& systemTitle);
    bool review(const DescriptionNode& node, Entry& entry, const QString& mod,
                const QString& systemTitle);
    bool image(const DescriptionNode& node, const QString& mod, bool dark, SetRow& row);
    bool structure(const DescriptionNode& node, Structure& s, int& nextId);
    bool rowSettings(const DescriptionNode& node, SetRow& row);
    bool animations(const DescriptionNode& node);
    bool rotations(const DescriptionNode& node);
    bool resolve();
    bool claimId(const QString& id, const DescriptionNode& node);
    bool fail(const DescriptionNode& node, const QString& why);

    Catalogue& m_cat;
    QString m_error;
    QStringList m_ids;
    QMap<QString, int> m_rowLines;       // image id -> line of a row naming it
    QMap<QString, QString> m_sharedFrom; // entry id -> entry it copies
    QMap<QString, int> m_sharedLines;
};
