#include "LastBlockExchange.h"

void LastBlockExchange::prepare(int, int) {}
void LastBlockExchange::publish(const juce::AudioBuffer<float>&) {}
void LastBlockExchange::copyLatestTo(juce::AudioBuffer<float>&) {}
