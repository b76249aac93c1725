/*
 * Draws numbers from one shared generator, seeded from the system on first use.
 */
#include "Random.h"

QRandomGenerator& Random::generator()
{
    static QRandomGenerator g(QRandomGenerator::system()->generate());
    return g;
}

double Random::uniform()
{
    return generator().generateDouble();
}

void Random::seed(quint32 value)
{
    generator().seed(value);
}
