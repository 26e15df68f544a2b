#pragma once

namespace Quarel {

// Identifies an entity within its document: the index at which it was made.
class CQuarelID {
public:
    CQuarelID() = default;
    explicit CQuarelID(int index) : m_index(index) {}
    int Index() const { return m_index; }
    bool IsValid() const { return m_index >= 0; }
    friend bool operator<(const CQuarelID& a, const CQuarelID& b) { return a.m_index < b.m_index; }
    friend bool operator==(const CQuarelID& a, const CQuarelID& b) { return a.m_index == b.m_index; }

private:
    int m_index = -1;
};

}  // namespace Quarel
