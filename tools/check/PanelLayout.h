#pragma once

#include "TextWidths.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>

// Where the home page sets a module panel's texts over its picture on a 1024 x 768 stage: the
// systems from the top left, one line each, the regions of an unfolded system indented below
// it, the footnote after the last entry, and the title running down the right edge.
class PanelLayout
{
public:
    static constexpr double WIDTH = 305;
    static constexpr double HEIGHT = 748;
    static constexpr double LEFT = 10;
    static constexpr double TOP = 10;
    static constexpr double ENTRY_GAP = 3;
    static constexpr double REGION_X = 20;
    static constexpr double REGION_GAP = 5;
    static constexpr double SEPARATOR_HEIGHT = 20;
    static constexpr double FOOTNOTE_GAP = 6;
    static constexpr double FOOTNOTE_WIDTH = 222;
    static constexpr double FOOTNOTE_SIZE = 14;
    static constexpr double FOOTNOTE_LINE_HEIGHT = 16;
    // Texts end before the title, which runs down the right edge in a band this wide.
    static constexpr double TITLE_SIZE = 30;
    static constexpr double TITLE_RIGHT = WIDTH - 13;
    static constexpr double TITLE_HEIGHT = 36;
    static constexpr double TEXT_RIGHT = TITLE_RIGHT - TITLE_HEIGHT - 6;

    struct Entry
    {
        QString title; // empty for a separator
        QStringList regions;
    };

    struct Text
    {
        QString text;
        QRectF rect;
        enum class Role
        {
            Entry,
            Footnote,
            Title
        } role = Role::Entry;
    };

    // Every text line of the panel in each of its states: all systems folded, and each system
    // with regions unfolded in turn.
    static QList<Text> texts(const QString& title, const QList<Entry>& entries,
                             const QString& footnote)
    {
        QList<Text> out;
        const double titleLength =
            TextWidths::width(title, TextWidths::Face::Panel) * TITLE_SIZE / 20;
        out.append({title, QRectF(TITLE_RIGHT - TITLE_HEIGHT, 0, TITLE_HEIGHT, titleLength),
                    Text::Role::Title});
        out += stacked(entries, footnote, -1);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!entries.at(i).regions.isEmpty())
                out += stacked(entries, footnote, i);
        }
        return out;
    }

    // The footnote set in lines no wider than the footnote field.
    static QStringList footnoteLines(const QString& footnote)
    {
        return TextWidths::wrap(footnote, FOOTNOTE_WIDTH * 20 / FOOTNOTE_SIZE,
                                TextWidths::Face::Panel);
    }

    static double footnoteWidth(const QString& text)
    {
        return TextWidths::width(text, TextWidths::Face::Panel) * FOOTNOTE_SIZE / 20;
    }

private:
    static QList<Text> stacked(const QList<Entry>& entries, const QString& footnote,
                               qsizetype unfolded)
    {
        QList<Text> out;
        double y = TOP;
        const double line = TextWidths::PANEL_LINE_HEIGHT;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry& e = entries.at(i);
            if (e.title.isEmpty()) {
                y += SEPARATOR_HEIGHT + ENTRY_GAP;
                continue;
            }
            out.append(
                {e.title,
                 QRectF(LEFT, y, TextWidths::width(e.title, TextWidths::Face::Panel), line)});
            double bottom = y + line;
            if (i == unfolded) {
                for (const QString& region : e.regions) {
                    bottom += REGION_GAP;
                    out.append(
                        {region, QRectF(LEFT + REGION_X, bottom,
                                        TextWidths::width(region, TextWidths::Face::Panel), line)});
                    bottom += line;
                }
            }
            y = bottom + ENTRY_GAP;
        }
        y += FOOTNOTE_GAP - ENTRY_GAP;
        for (const QString& text : footnoteLines(footnote)) {
            out.append({text, QRectF(LEFT, y, footnoteWidth(text), FOOTNOTE_LINE_HEIGHT),
                        Text::Role::Footnote});
            y += FOOTNOTE_LINE_HEIGHT;
        }
        return out;
    }
};
