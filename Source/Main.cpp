/*
 * Starts the program by handing VeltraneApplication to JUCE's application start-up macro.
 */
#include "app/VeltraneApplication.h"

START_JUCE_APPLICATION (VeltraneApplication)
