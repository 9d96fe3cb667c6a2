#include "VeVoice.h"

VeVoice::VeVoice() {}
VeVoice::~VeVoice() {}
