/*
 * Fills a vector from the engine's random generator and writes one to the script log.
 */
#include "foundation/math/vector.h"

#include "foundation/system/log.h"
#include "foundation/system/rand.h"

nVector nVector::Randomize(float min, float max)
{
    nVector v;
    // Separate statements fix the order of the draws, which a parenthesised constructor call would
    // leave open.
    v.z = nRand::FRRand(min, max);
    v.y = nRand::FRRand(min, max);
    v.x = nRand::FRRand(min, max);
    return v;
}

void nVector::Dump(const char* name) const
{
    if (name)
        LOG_SCRIPT << "Vector '" << name << "' = {" << x << "," << y << "," << z << "}";
    else
        LOG_SCRIPT << "Vector = {" << x << "," << y << "," << z << "}";
}
