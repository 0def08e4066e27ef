#pragma once
// A diagnostic behaviour for level designers: logs the trigger and contact moments of its object, so a
// headless run shows in its log what the physics reported:
//   "<label> trigger enter <other>", "<label> trigger stay <other>", "<label> trigger exit <other>",
//   "<label> contact begin <other> at <speed> units/s", "<label> contact stay <other>"
// where <other> is the other collider's object path. Stays are logged once per overlap unless
// logEveryStay is set; the counts are kept in any case.

#include "engine/core/Registry.h"

#include <string>
#include <unordered_map>

namespace eng {

class PhysicsLogger : public Behaviour {
public:
    static void describe(ClassBuilder<PhysicsLogger>& c);

    std::string label;         // level data: prefix of the log lines; default the object's name
    bool logEveryStay = false; // level data: log every stay, not only the first of each overlap

    int triggerEnters = 0; // state
    int triggerStays = 0;  // state
    int triggerExits = 0;  // state
    int contactBegins = 0; // state
    int contactStays = 0;  // state

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onContactBegin(const Contact& contact) override;
    void onContactStay(const Contact& contact) override;

private:
    std::string who() const;
    void write(const std::string& what, const Collider& other);
    // Whether the first stay of the overlap with a collider was logged.
    std::unordered_map<uint64_t, bool> stayLogged_;
};

} // namespace eng
