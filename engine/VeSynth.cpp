#include "VeSynth.h"
#include "VeRateGuard.h"

VeSynth::VeSynth() : structureLock(VeRateGuard::structureMutex()) { structureLock.unlock(); }
VeSynth::~VeSynth() { structureLock.lock(); }
void VeSynth::noteOn(int, int) {}
void VeSynth::noteOff(int) {}
void VeSynth::allNotesOff() {}
void VeSynth::setReverbType(int) {}
void VeSynth::setReverbSize(double) {}
void VeSynth::setOscTuning(int, double) {}
void VeSynth::setLFOFrequency(int, double) {}
void VeSynth::setNHarmonics(int) {}
float VeSynth::tick() { return 0.0f; }
