#include "VeOsc.h"

VeOsc::VeOsc() { setFrequency(200.0); }
VeOsc::~VeOsc() = default;
void VeOsc::setFrequency(double hz) { baseFrequency = hz; }
