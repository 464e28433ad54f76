/*
 * Defines the constructor and destructor out of line, both defaulted.
 */
#include "editor/HexleyEditor.h"

HexleyEditor::Fader::Fader() = default;

HexleyEditor::Fader::~Fader() = default;
