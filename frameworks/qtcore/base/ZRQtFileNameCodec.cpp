#include <ZRQtBase/ZRQtFileNameCodec.h>

#include <mutex>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

// The length of the UTF-8 sequence that `lead` starts, and the range its second byte must
// lie in (which rules out overlong forms, encoded surrogates and code points past U+10FFFF);
// 0 for a byte that starts none.
int sequenceLength(uchar lead, uchar& low, uchar& high) {
  low = 0x80;
  high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    return 4;
  }
  return 0;
}

void appendUtf8(QByteArray& out, char32_t code) {
  if (code < 0x80) {
    out.append(static_cast<char>(code));
  } else if (code < 0x800) {
    out.append(static_cast<char>(0xC0 | (code >> 6)));
    out.append(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.append(static_cast<char>(0xE0 | (code >> 12)));
    out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.append(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.append(static_cast<char>(0xF0 | (code >> 18)));
    out.append(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.append(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

void ZRQtFileNameCodec::installForLocale() {
  static std::once_flag once;
  std::call_once(once, [] {
    QTextCodec* current = QTextCodec::codecForLocale();
    if (current == nullptr || current->mibEnum() != 106) return;  // 106: UTF-8
    // Qt keeps every codec made until the process ends.
    QTextCodec::setCodecForLocale(new ZRQtFileNameCodec());
  });
}

QByteArray ZRQtFileNameCodec::name() const { return QByteArrayLiteral("UTF-8 (reversible file names)"); }

// Not UTF-8's 106: a lookup by number must keep finding Qt's own codec.
int ZRQtFileNameCodec::mibEnum() const { return -106; }

QString ZRQtFileNameCodec::convertToUnicode(const char* in, int length, ConverterState* state) const {
  // A sequence cut at the end of the last piece of a stream is kept in the state.
  QByteArray bytes;
  if (state != nullptr && state->remainingChars > 0) {
    for (int i = 0; i < state->remainingChars; ++i) bytes.append(static_cast<char>(state->state_data[i]));
    state->remainingChars = 0;
  }
  bytes.append(in, length);
  QString out;
  out.reserve(bytes.size());
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  const int size = bytes.size();
  int i = 0;
  while (i < size) {
    const uchar lead = data[i];
    if (lead < 0x80) {
      out.append(QChar(lead));
      ++i;
      continue;
    }
    uchar low = 0, high = 0;
    const int need = sequenceLength(lead, low, high);
    int valid = need > 0 ? 1 : 0;
    while (valid > 0 && valid < need && i + valid < size) {
      const uchar next = data[i + valid];
      const uchar from = valid == 1 ? low : 0x80, to = valid == 1 ? high : 0xBF;
      if (next < from || next > to) break;
      ++valid;
    }
    if (need > 0 && valid == need) {
      char32_t code = lead & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
      for (int k = 1; k < need; ++k) code = (code << 6) | (data[i + k] & 0x3F);
      if (code >= 0x10000) {
        out.append(QChar(QChar::highSurrogate(code)));
        out.append(QChar(QChar::lowSurrogate(code)));
      } else {
        out.append(QChar(static_cast<char16_t>(code)));
      }
      i += need;
      continue;
    }
    if (need > 0 && i + valid == size && state != nullptr && valid < 4) {
      // The sequence goes on in the next piece.
      state->remainingChars = valid;
      for (int k = 0; k < valid; ++k) state->state_data[k] = data[i + k];
      break;
    }
    out.append(QChar(static_cast<char16_t>(kEscapeBase + lead)));
    ++i;
  }
  return out;
}

QByteArray ZRQtFileNameCodec::convertFromUnicode(const QChar* in, int length, ConverterState* state) const {
  QByteArray out;
  out.reserve(length * 3);
  int i = 0;
  char16_t pendingHigh = 0;
  if (state != nullptr && state->remainingChars > 0) {
    pendingHigh = static_cast<char16_t>(state->state_data[0]);
    state->remainingChars = 0;
  }
  const char replacement = state != nullptr && (state->flags & ConvertInvalidToNull) ? '\0' : '?';
  while (pendingHigh != 0 || i < length) {
    char16_t unit = 0;
    if (pendingHigh != 0) {
      unit = pendingHigh;
      pendingHigh = 0;
    } else {
      unit = in[i++].unicode();
    }
    if (QChar::isHighSurrogate(unit)) {
      if (i < length && QChar::isLowSurrogate(in[i].unicode())) {
        appendUtf8(out, QChar::surrogateToUcs4(unit, in[i].unicode()));
        ++i;
      } else if (i == length && state != nullptr) {
        state->remainingChars = 1;
        state->state_data[0] = unit;
      } else {
        out.append(replacement);
        if (state != nullptr) ++state->invalidChars;
      }
      continue;
    }
    if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      out.append(static_cast<char>(unit - kEscapeBase));
      continue;
    }
    if (QChar::isLowSurrogate(unit)) {
      out.append(replacement);
      if (state != nullptr) ++state->invalidChars;
      continue;
    }
    appendUtf8(out, unit);
  }
  return out;
}
