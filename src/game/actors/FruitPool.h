#pragma once
// A fruit tree's turn-taker: each "OnTouch" message (sent by the level, for example by a relay on the
// trunk; it is not itself tappable) drops the next fruit that can fall, in turn, skipping those on the
// ground or regrowing.
// Operations: OnTouch

#include "game/actors/Fruit.h"

#include <vector>

class FruitPool : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<FruitPool>& c);

    std::vector<eng::Ref<Fruit>> myChild; // level data: the tree's fruits; default all below this object
    int32_t currentToDrop = 0;            // state: where the next search for a fruit to drop begins

    // Without a list, takes every fruit on the tree and its active descendants.
    void onStart() override;
    // Drops the first fruit from currentToDrop on that can fall.
    void OnTouch();
};
