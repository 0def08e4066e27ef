/*
 * Finds the wool that results from dyeing one wool with another. FindCloser is the static way in:
 * it passes the pair to the table that registered itself in onStart, whose FindSprite scans the
 * rules. With no table or no matching rule, the paint itself comes back.
 */
#include "game/sheep/WhoolDB.h"

ENG_RECORD(WhoolDB::WhoolDataReal, "WhoolDB.WhoolDataReal",
           r.field("WhoolCurrentID", &WhoolDB::WhoolDataReal::WhoolCurrentID)
               .field("NewWhoolID", &WhoolDB::WhoolDataReal::NewWhoolID)
               .field("WhoolResultID", &WhoolDB::WhoolDataReal::WhoolResultID))

namespace {

// Names are compared, not pointers, so two separate sprites of the same name match. A null matches
// nothing, not even another null.
bool sameName(const std::shared_ptr<eng::Sprite>& a, const std::shared_ptr<eng::Sprite>& b) {
    return a && b && a->name == b->name;
}

} // namespace

void WhoolDB::describe(eng::ClassBuilder<WhoolDB>& c) {
    // Before sheep (0) and paint zones, after the touch dispatcher: the table must be current before
    // anything is dyed, whatever the order of objects in the level file.
    c.order(-900);
    c.field("db", &WhoolDB::db, "mixing rules in order; first match wins");
    c.op("FindCloser", &WhoolDB::FindCloser, {"myWhool", "whoolApply"});
    c.op("FindSprite", &WhoolDB::FindSprite, {"myWhool", "whoolApply"});
}
ENG_REGISTER(WhoolDB)

void WhoolDB::onStart() {
    _instance = this;
}

std::shared_ptr<eng::Sprite> WhoolDB::FindCloser(const std::shared_ptr<eng::Sprite>& myWhool,
                                                 const std::shared_ptr<eng::Sprite>& whoolApply) {
    if (WhoolDB* table = instance()) return table->FindSprite(myWhool, whoolApply);
    return whoolApply;
}

std::shared_ptr<eng::Sprite> WhoolDB::FindSprite(const std::shared_ptr<eng::Sprite>& myWhool,
                                                 const std::shared_ptr<eng::Sprite>& whoolApply) const {
    // The pair is ordered: a rule for white wool and red paint does not answer red wool and white
    // paint. A matching rule ends the search, even if its result is null.
    for (const WhoolDataReal& rule : db)
        if (sameName(rule.WhoolCurrentID, myWhool) && sameName(rule.NewWhoolID, whoolApply))
            return rule.WhoolResultID;
    return whoolApply;
}
