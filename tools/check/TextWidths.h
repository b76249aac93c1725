#pragma once

#include <QString>
#include <QStringList>
#include <array>

// How wide the application sets a text, from the advances of the fonts it falls back to here
// (a Verdana-like sans, bold, for hotspot labels; an Arial-like sans for the home panels),
// with a little to spare for wider faces. Both the content generator and the checker measure
// with it, so a label the generator places is the label the checker finds.
class TextWidths
{
public:
    enum class Face
    {
        Label, // 12 px bold
        Panel  // 20 px
    };

    static constexpr double LABEL_LINE_HEIGHT = 14;
    static constexpr double PANEL_LINE_HEIGHT = 23;
    static constexpr double SPARE = 1.05;

    static double width(const QString& text, Face face)
    {
        const auto& advances = face == Face::Label ? LABEL : PANEL;
        double w = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Letters outside ASCII are taken as wide as a capital.
            w += u >= 32 && u < 127 ? advances[u - 32] : advances['M' - 32];
        }
        return w * SPARE;
    }

    // The text in lines no wider than width, broken between words as a text document breaks
    // it; a word wider than width stands on a line of its own.
    static QStringList wrap(const QString& text, double width, Face face)
    {
        QStringList lines;
        QString line;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && TextWidths::width(longer, face) > width) {
                lines.append(line);
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.isEmpty() || lines.isEmpty())
            lines.append(line);
        return lines;
    }

private:
    // Advances of the characters 32 to 126, in pixels.
    static constexpr std::array<double, 95> LABEL{
        4.17, 5.47,  6.25,  10.05, 8.34,  12.02, 10.45, 3.67,  5.48, 5.48,  6.27,  10.05,
        4.55, 4.97,  4.55,  4.38,  8.34,  8.34,  8.34,  8.34,  8.34, 8.34,  8.34,  8.34,
        8.34, 8.34,  4.80,  4.80,  10.05, 10.05, 10.05, 6.95,  12.0, 9.28,  9.14,  8.80,
        9.95, 8.19,  8.19,  9.84,  10.03, 4.45,  4.45,  9.30,  7.64, 11.94, 10.03, 10.19,
        8.78, 10.19, 9.23,  8.64,  8.17,  9.73,  9.28,  13.23, 9.25, 8.69,  8.69,  5.48,
        4.38, 5.48,  10.05, 6.0,   6.0,   8.09,  8.58,  7.11,  8.58, 8.12,  5.22,  8.58,
        8.53, 4.11,  4.11,  7.97,  4.11,  12.50, 8.53,  8.23,  8.58, 8.58,  5.91,  7.14,
        5.73, 8.53,  7.81,  11.08, 7.73,  7.81,  6.98,  8.53,  4.38, 8.53,  10.05};
    static constexpr std::array<double, 95> PANEL{
        5.55,  5.55,  7.09,  11.11, 11.11, 17.78, 13.33, 3.81,  6.66,  6.66,  7.78,  11.67,
        5.55,  6.66,  5.55,  5.55,  11.11, 11.11, 11.11, 11.11, 11.11, 11.11, 11.11, 11.11,
        11.11, 11.11, 5.55,  5.55,  11.67, 11.67, 11.67, 11.11, 20.30, 13.33, 13.33, 14.44,
        14.44, 13.33, 12.20, 15.55, 14.44, 5.55,  10.0,  13.33, 11.11, 16.66, 14.44, 15.55,
        13.33, 15.55, 14.44, 13.33, 12.20, 14.44, 13.33, 18.88, 13.33, 13.33, 12.20, 5.55,
        5.55,  5.55,  9.38,  11.11, 6.66,  11.11, 11.11, 10.0,  11.11, 11.11, 5.55,  11.11,
        11.11, 4.44,  4.44,  10.0,  4.44,  16.66, 11.11, 11.11, 11.11, 11.11, 6.66,  10.0,
        5.55,  11.11, 10.0,  14.44, 10.0,  10.0,  10.0,  6.67,  5.19,  6.67,  11.67};
};
