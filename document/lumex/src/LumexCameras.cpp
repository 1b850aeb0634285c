/*
 * Keeps two tables in memory: a set of supported camera names and a map from camera to sensor
 * data. Load parses an XML text into the first and a JSON text into the second, and Learn later
 * adds to the map alone. Entries and queries meet only because both go through the same
 * normalisation of make and model. A shared mutex guards both tables, so lookups can run side by
 * side while Load and Learn write alone.
 */
#include "LumexCameras.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <mutex>

namespace {

// Lower-cases and squeezes each run of white space to one space. A space is only remembered and is
// written before the next visible character, so none leads or trails: "  Acme   X1 " gives "acme
// x1".
std::string Normalised(const std::string& text) {
  std::string out;
  bool space = false;
  for (unsigned char c : text) {
    if (std::isspace(c)) {
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(' ');
    space = false;
    out.push_back(static_cast<char>(std::tolower(c)));
  }
  return out;
}

// The text of an attribute value with the five predefined entities replaced; false for an
// entity that is not one of them.
bool Unescape(const std::string& value, std::string& out) {
  // One pass, so replaced text is not looked at again: "&amp;lt;" becomes "&lt;", not "<".
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
  out.clear();
  for (size_t at = 0; at < value.size();) {
    if (value[at] != '&') {
      out.push_back(value[at++]);
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] : kEntities) {
      const std::string text(entity);
      if (value.compare(at, text.size(), text) == 0) {
        out.push_back(c);
        at += text.size();
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

}  // namespace

std::string LumexCameras::Key(const std::string& make, const std::string& model) {
  const std::string m = Normalised(make);
  const std::string n = Normalised(model);
  if (m.empty()) return n;
  // A model that already starts with the make is not prefixed twice: "Acme" with "X1" or with
  // "ACME X1" both give "acme x1". The make must end at a word boundary, so "Acme" with "Acmex 1"
  // gives "acme acmex 1".
  if (n.compare(0, m.size(), m) == 0 && (n.size() == m.size() || n[m.size()] == ' ')) return n;
  return n.empty() ? m : m + " " + n;
}

bool LumexCameras::ParseCameras(const std::string& xml, std::set<std::string>& names) {
  names.clear();
  if (xml.find("<cameras") == std::string::npos) return false;
  // The trailing space keeps the enclosing "<cameras" element from matching.
  const std::string open = "<camera ";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
    const size_t end = xml.find('>', at);
    if (end == std::string::npos) return false;
    const std::string element = xml.substr(at, end - at);
    const size_t name = element.find(" name=\"");
    if (name == std::string::npos) return false;
    const size_t first = name + 7;
    const size_t last = element.find('"', first);
    if (last == std::string::npos) return false;
    std::string text;
    if (!Unescape(element.substr(first, last - first), text)) return false;
    // The name attribute is normalised whole, so it matches a query only when it reads like Key's
    // result, make first.
    const std::string key = Normalised(text);
    if (!key.empty()) names.insert(key);
    at = end;
  }
  return true;
}

bool LumexCameras::Load(const std::string& camerasXml, const std::string& specJson) {
  std::set<std::string> names;
  if (!ParseCameras(camerasXml, names)) return false;
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(specJson.data(), static_cast<int>(specJson.size())), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  const QJsonValue list = document.object().value(QStringLiteral("cameras"));
  if (!list.isArray()) return false;
  std::map<std::string, ZRLumexCameraData> specs;
  for (const QJsonValue& each : list.toArray()) {
    const QJsonObject camera = each.toObject();
    const std::string make = camera.value(QStringLiteral("make")).toString().toStdString();
    const std::string model = camera.value(QStringLiteral("model")).toString().toStdString();
    // The default of -1 makes a missing or non-numeric value fail the range test below. A scale of
    // 0 passes and counts as unknown, which Learn may fill in.
    const double width = camera.value(QStringLiteral("sensorWidth")).toDouble(-1);
    const double height = camera.value(QStringLiteral("sensorHeight")).toDouble(-1);
    const double scale = camera.value(QStringLiteral("scale")).toDouble(-1);
    // An entry without a name or with values no sensor has is skipped, not trusted.
    if (model.empty() || width < 1 || height < 1 || width > 1e6 || height > 1e6 || scale < 0 || scale > 100) continue;
    specs[Key(make, model)] =
        ZRLumexCameraData{ZRSize{static_cast<int32_t>(width), static_cast<int32_t>(height)}, static_cast<float>(scale)};
  }
  // Both tables are swapped together, after all parsing, so a failed load leaves the former ones
  // in place.
  std::unique_lock<std::shared_mutex> guard(mLock);
  mSupported = std::move(names);
  mSpecs = std::move(specs);
  return true;
}

bool LumexCameras::Supports(const std::string& make, const std::string& model) const {
  const std::string key = Key(make, model);
  std::shared_lock<std::shared_mutex> guard(mLock);
  return !key.empty() && mSupported.count(key) != 0;
}

bool LumexCameras::Lookup(const std::string& make, const std::string& model, ZRLumexCameraData& data) const {
  std::shared_lock<std::shared_mutex> guard(mLock);
  const auto found = mSpecs.find(Key(make, model));
  if (found == mSpecs.end()) return false;
  data = found->second;
  return true;
}

void LumexCameras::Learn(const std::string& make, const std::string& model, const ZRLumexCameraData& data) {
  const std::string key = Key(make, model);
  if (key.empty()) return;
  std::unique_lock<std::shared_mutex> guard(mLock);
  // The camera-spec file's entry stands; a file only fills in what nothing told yet.
  const auto [known, added] = mSpecs.emplace(key, data);
  // With a stored scale of 0, a learned 1.5 is taken and a later 1.6 is ignored; the stored sensor
  // size stays.
  if (!added && known->second.scale <= 0 && data.scale > 0) known->second.scale = data.scale;
}
