#pragma once
// The scene's colour-mixing table: which wool a sheep gets when a paint zone dyes it, by the wool it
// has and the paint. Wools are matched by their sprites' names. One per scene; its class starts
// before any sheep or paint zone at scene load, so it is in place before the first sheep is dyed.
//
// Operations: FindCloser, FindSprite

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

class WhoolDB : public eng::Behaviour {
public:
    // One mixing rule: a sheep wearing WhoolCurrentID dyed with NewWhoolID gets WhoolResultID.
    struct WhoolDataReal {
        std::shared_ptr<eng::Sprite> WhoolCurrentID; // the wool the sheep has
        std::shared_ptr<eng::Sprite> NewWhoolID;     // the paint
        std::shared_ptr<eng::Sprite> WhoolResultID;  // the resulting wool
    };

    static void describe(eng::ClassBuilder<WhoolDB>& c);

    // The table that started last, or nullptr (none in the scene, or it is gone).
    static WhoolDB* instance() { return _instance.get(); }

    std::vector<WhoolDataReal> db; // level data: the rules, first match wins; default none

    // The current table's answer; without a table the paint covers the old wool.
    static std::shared_ptr<eng::Sprite> FindCloser(const std::shared_ptr<eng::Sprite>& myWhool,
                                                   const std::shared_ptr<eng::Sprite>& whoolApply);
    // The first rule for (myWhool, whoolApply) by name gives its result; without one, whoolApply.
    std::shared_ptr<eng::Sprite> FindSprite(const std::shared_ptr<eng::Sprite>& myWhool,
                                            const std::shared_ptr<eng::Sprite>& whoolApply) const;

    void onStart() override;

private:
    static inline eng::Ref<WhoolDB> _instance;
};

ENG_RECORD_TYPE(WhoolDB::WhoolDataReal)
