#pragma once

// Like every host, the test host keeps X errors from closing the process: without a window manager
// some window properties the framework asks for do not exist, which it tolerates.
void tolerateXErrors();
