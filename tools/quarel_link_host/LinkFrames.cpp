/*
 * Builds the byte frames of the live link. Each command function packs its payload with the append
 * helpers, and frame() puts the length and id in front. The helpers only add to the end of the
 * buffer, so the order of the calls is the order on the wire.
 */
#include "LinkFrames.h"

#include <cstring>

namespace quarel_link {

namespace {
// Shifting gives the same bytes on any host: 0x01020304 with width 4 becomes 04 03 02 01.
void appendLittleEndian(Bytes& out, std::uint64_t bits, int width) {
  for (int byte = 0; byte < width; ++byte) out.push_back(static_cast<std::uint8_t>(bits >> (8 * byte)));
}
} // namespace

// Row by row, so x, y and z land at indexes 3, 7 and 11.
Matrix translationMatrix(double x, double y, double z) { return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}; }

void appendInt32(Bytes& out, std::int32_t value) { appendLittleEndian(out, static_cast<std::uint32_t>(value), 4); }

void appendFloat(Bytes& out, float value) {
  std::uint32_t bits;
  // Copies the bit pattern, not the numeric value: 1.0f is 0x3f800000 and goes out as 00 00 80 3f.
  std::memcpy(&bits, &value, sizeof(bits));
  appendLittleEndian(out, bits, 4);
}

void appendDouble(Bytes& out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  appendLittleEndian(out, bits, 8);
}

void appendGuid(Bytes& out, const std::string& guid) {
  for (std::size_t i = 0; i < GuidSize; ++i) out.push_back(i < guid.size() ? static_cast<std::uint8_t>(guid[i]) : 0);
}

Bytes frame(std::int32_t id, const Bytes& payload) {
  Bytes out;
  out.reserve(8 + payload.size());
  // The length counts the id but not itself: a move has 12 payload bytes, so L is 16 and the frame
  // 20 bytes.
  appendInt32(out, static_cast<std::int32_t>(4 + payload.size()));
  appendInt32(out, id);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes moveFrame(float x, float y, float z) {
  Bytes payload;
  appendFloat(payload, x);
  appendFloat(payload, y);
  appendFloat(payload, z);
  return frame(MoveId, payload);
}

Bytes rotateFrame(float pitch, float yaw) {
  Bytes payload;
  appendFloat(payload, pitch);
  appendFloat(payload, yaw);
  return frame(RotateId, payload);
}

Bytes transformFrame(const std::vector<TransformRecord>& records) {
  Bytes payload;
  // One record is 36 + 128 = 164 bytes.
  payload.reserve(records.size() * (GuidSize + 16 * 8));
  for (const TransformRecord& record : records) {
    appendGuid(payload, record.guid);
    for (double value : record.matrix) appendDouble(payload, value);
  }
  return frame(TransformId, payload);
}

Bytes hideShowFrame(const std::string& guid, bool hide) {
  Bytes payload;
  appendGuid(payload, guid);
  appendInt32(payload, hide ? 0 : 1);
  return frame(HideShowId, payload);
}

Bytes disableKeysFrame(const std::vector<std::int32_t>& codes) {
  Bytes payload;
  // No count is written; L alone tells how many codes follow, so three codes give L = 16 and none
  // gives L = 4.
  for (std::int32_t code : codes) appendInt32(payload, code);
  return frame(DisableKeysId, payload);
}

} // namespace quarel_link
