/*
 * Steps the thumb's copy of the value, which stays in the slider's own units.
 */
#include "editor/controls/Fader.h"

#include "editor/animation/Easing.h"

Fader::Fader() = default;

Fader::~Fader() = default;

void Fader::showCurrentState()
{
    displayedValue = (float) getValue();
}

bool Fader::advance (float k35)
{
    return easeToward (displayedValue, (float) getValue(), k35);
}
