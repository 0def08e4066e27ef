#pragma once
// The game's sounds, synthesised: short effects as mono samples in [-1, 1].

#include <string>
#include <vector>

namespace artgen {

constexpr int kSampleRate = 22050;

struct Sound {
    std::string name;
    std::vector<float> samples;
};

// Every sound, made on first use.
const std::vector<Sound>& allSounds();
// The noises of tapped props (ToyArt.cpp).
void addToySounds(std::vector<Sound>& out);
// The wolf's sniff, snicker, snap and munch (its howl, growl and yelp are with the others).
void addWolfSounds(std::vector<Sound>& out);

} // namespace artgen
