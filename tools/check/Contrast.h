#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <vector>

// Text contrast as WCAG measures it, against a picture.
class Contrast
{
public:
    // What a reader needs: WCAG's level for body text.
    static constexpr double MINIMUM = 4.5;
    // Share of the pixels under a text that may fall short, so that grain does not count.
    static constexpr double SHORTFALL = 0.1;

    static double luminance(const QColor& c)
    {
        const auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    }

    // From 1 to 21.
    static double ratio(const QColor& a, const QColor& b)
    {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // The contrast that all but a small share of the pixels under rect reach against text;
    // pixels off the picture are taken as outside.
    static double under(const QImage& picture, const QRectF& rect, const QColor& text,
                        const QColor& outside)
    {
        std::vector<double> ratios;
        const QRect pixels = rect.toAlignedRect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                ratios.push_back(
                    ratio(text, picture.valid(x, y) ? QColor(picture.pixel(x, y)) : outside));
        }
        if (ratios.empty())
            return 21;
        const auto k = std::ptrdiff_t(double(ratios.size()) * SHORTFALL);
        std::nth_element(ratios.begin(), ratios.begin() + k, ratios.end());
        return ratios[size_t(k)];
    }

    // "2.3:1", rounded down so that a figure shown as 4.5 never fails.
    static QString text(double value)
    {
        return QString::number(std::floor(value * 10) / 10, 'f', 1) + QStringLiteral(":1");
    }
};
