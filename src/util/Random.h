#pragma once

#include <QRandomGenerator>

// The one uniform random source in [0, 1); tests seed it to make draws repeatable.
class Random
{
public:
    static double uniform();
    static void seed(quint32 value);

private:
    static QRandomGenerator& generator();
};
