// One on-screen message of the game's queue: its text, when it was queued
// and whether it has been drawn yet. Held by value in the queue.
#pragma once

#include "NaloObject.h"

#include <cstdint>
#include <string>

class CKovoTextMessage : public CNaloObject
{
public:
    CKovoTextMessage() = default;
    CKovoTextMessage(const std::string& a_Text, int32_t a_CreateTime) : m_Text(a_Text), m_CreateTime(a_CreateTime) {}
    // A copy is a live object of its own; only the three values are copied.
    CKovoTextMessage(const CKovoTextMessage&) = default;
    CKovoTextMessage& operator=(const CKovoTextMessage&) = default;
    ~CKovoTextMessage() override;

    std::string m_Text;
    // Wall-clock ms when queued; -1 (no time) in a message made empty.
    int32_t m_CreateTime = -1;
    bool m_Shown = false;
};
