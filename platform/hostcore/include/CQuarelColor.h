#pragma once

namespace Quarel {

// An RGBA colour with channels from 0 to 1.
class CQuarelColor {
public:
    CQuarelColor() = default;
    CQuarelColor(double r, double g, double b, double a = 1.0) : m_r(r), m_g(g), m_b(b), m_a(a) {}
    double R() const { return m_r; }
    double G() const { return m_g; }
    double B() const { return m_b; }
    double A() const { return m_a; }

private:
    double m_r = 0, m_g = 0, m_b = 0, m_a = 1;
};

}  // namespace Quarel
