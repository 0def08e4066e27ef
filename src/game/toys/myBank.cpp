/*
 * Registers myBank's two fields as a record for level data.
 */
#include "game/toys/myBank.h"

ENG_RECORD(myBank, "myBank", r.field("name", &myBank::name).field("clip", &myBank::clip))
