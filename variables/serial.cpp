/*
 * Gives ISerial its out-of-line, defaulted virtual destructor.
 */
#include "variables/serial.h"

ISerial::~ISerial() = default;
