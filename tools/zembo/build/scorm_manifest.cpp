/*
 * Builds a SCORM 1.2 package, a zip of a manifest and one launch page, either at once from a page
 * in memory or piece by piece into a sink. Both ways take their manifest from pageManifest. The
 * streaming writer sends a start with a placeholder key ahead of the first page bytes and keeps
 * sizes and checksums as the page passes. finish then appends the zip directory and writes the
 * true start over the placeholder, which works because both have the same length. The order is
 * append, rewriteStart if the first piece changes, then finish.
 */
#include "build/scorm_manifest.h"

#include <algorithm>
#include <limits>

#include "build/stored_zip.h"
#include "text/messages.h"
#include "text/xml_text.h"

namespace {

// A zip name as a URI reference: unreserved characters and '/' as they are,
// every other byte of its UTF-8 percent-encoded.
std::string uriOf(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // unsigned char keeps bytes above 127 positive, so that c >> 4 is a valid index: the UTF-8 bytes
  // C3 A9 become "%C3%A9".
  for (unsigned char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string scormManifest(const ScormPackage& package) {
  // The suffixed forms of id must agree where they refer to each other: default with the
  // organization, identifierref with the resource.
  const std::string id = xmlEscape(package.identifier);
  const std::string title = xmlEscape(package.title);
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<manifest identifier=\"" +
      id +
      "\" version=\"1.0\"\n"
      "    xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\"\n"
      "    xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\"\n"
      "    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
      "    xsi:schemaLocation=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd "
      "http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd "
      "http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd\">\n"
      "  <metadata>\n    <schema>ADL SCORM</schema>\n    <schemaversion>1.2</schemaversion>\n  </metadata>\n"
      "  <organizations default=\"" +
      id +
      "-org\">\n"
      "    <organization identifier=\"" +
      id +
      "-org\">\n"
      "      <title>" +
      title +
      "</title>\n"
      "      <item identifier=\"" +
      id + "-item\" identifierref=\"" + id +
      "-sco\" isvisible=\"true\">\n"
      "        <title>" +
      title +
      "</title>\n"
      "      </item>\n"
      "    </organization>\n"
      "  </organizations>\n"
      "  <resources>\n"
      "    <resource identifier=\"" +
      id + "-sco\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"" + xmlEscape(uriOf(package.launch)) + "\">\n";
  // Percent-encoding goes first; the other way round, the XML escapes would themselves be encoded.
  for (const std::string& file : package.files) xml += "      <file href=\"" + xmlEscape(uriOf(file)) + "\"/>\n";
  xml += "    </resource>\n  </resources>\n</manifest>\n";
  return xml;
}

namespace {

std::string pageManifest(const std::string& key, const std::string& title) {
  ScormPackage package;
  package.identifier = "zembo-" + key;
  package.title = title;
  package.launch = kScormLaunchPage;
  package.files = {kScormLaunchPage};
  return scormManifest(package);
}

// The key a page's first bytes hold until they are written again: of the
// length of every key.
const std::string kKeyPlace(16, '0');

}  // namespace

bool scormPagePackage(const std::string& page, const std::string& key, const std::string& title,
                      std::vector<uint8_t>& zip, std::string& error) {
  const std::string manifest = pageManifest(key, title);
  const std::vector<uint8_t> manifestBytes(manifest.begin(), manifest.end());
  const std::vector<uint8_t> pageBytes(page.begin(), page.end());
  return storedZip({{kScormManifestName, &manifestBytes}, {kScormLaunchPage, &pageBytes}}, zip, error);
}

ScormPageWriter::ScormPageWriter(std::function<std::string()> title, ByteSink& out)
    : titleOf_(std::move(title)), out_(out) {}

// The page's entry starts after the manifest's 30-byte local header, name and bytes: a
// 15-character name and a 1000-byte manifest put it at 1045. Its checksum is joined from those of
// the first piece and the rest.
std::vector<ZipRecord> ScormPageWriter::records(const std::string& manifest) const {
  const uint32_t manifestSize = static_cast<uint32_t>(manifest.size());
  return {ZipRecord{kScormManifestName, crc32(reinterpret_cast<const uint8_t*>(manifest.data()), manifest.size()),
                    manifestSize, 0},
          ZipRecord{kScormLaunchPage, crc32Combine(firstCrc_, restCrc_, pageSize_ - firstSize_),
                    static_cast<uint32_t>(pageSize_),
                    static_cast<uint32_t>(30 + std::char_traits<char>::length(kScormManifestName)) + manifestSize}};
}

// The length depends on the title and on how long key is, not on the key's characters, the sizes
// or the checksums, whose zip fields have a fixed width. finish relies on this.
std::vector<uint8_t> ScormPageWriter::start(const std::string& key) const {
  const std::string manifest = pageManifest(key, title_);
  const std::vector<ZipRecord> entries = records(manifest);
  std::vector<uint8_t> bytes;
  zipLocalHeader(entries[0], bytes);
  bytes.insert(bytes.end(), manifest.begin(), manifest.end());
  zipLocalHeader(entries[1], bytes);
  return bytes;
}

bool ScormPageWriter::append(const uint8_t* data, size_t size) {
  if (failed_) return false;
  // The title is asked for once, at the first call, and kept, so that finish builds a start of the
  // same length.
  if (written_ == 0) {
    title_ = titleOf_();
    const std::vector<uint8_t> place = start(kKeyPlace);
    prefix_ = place.size();
    written_ = prefix_;
    if (!out_.append(place.data(), place.size())) return failed_ = true, false;
  }
  static const std::vector<uint8_t> kZeros(4096, 0);
  for (size_t done = 0; done < size;) {
    // Null data stands for size zero bytes, sent in pieces of at most 4096: 10000 go as 4096, 4096
    // and 1808.
    const size_t n = data ? size - done : std::min(size - done, kZeros.size());
    const uint8_t* from = data ? data + done : kZeros.data();
    if (pageSize_ == 0 && done == 0) firstSize_ = size;
    // The first non-empty call has a checksum of its own, so rewriteStart can replace it without
    // reading the rest again. firstSize_ spans that whole call, so no piece crosses the border.
    if (pageSize_ < firstSize_) firstCrc_ = crc32Update(firstCrc_, from, n);
    else restCrc_ = crc32Update(restCrc_, from, n);
    if (!out_.append(from, n)) return failed_ = true, false;
    done += n;
    pageSize_ += n;
    written_ += n;
  }
  return true;
}

bool ScormPageWriter::rewriteStart(const uint8_t* data, size_t size) {
  if (failed_ || size != firstSize_ || size == 0) return failed_ = true, false;
  firstCrc_ = crc32(data, size);
  // These zeros go over the package's start, so finish must come after this call.
  std::vector<uint8_t> bytes(prefix_, 0);
  bytes.insert(bytes.end(), data, data + size);
  // The place of the package's own start is filled by finish.
  if (!out_.rewriteStart(bytes.data(), bytes.size())) return failed_ = true, false;
  return true;
}

bool ScormPageWriter::finish(const std::string& key, std::string& error) {
  if (!failed_ && written_ == 0) append(nullptr, 0);
  // A key of another length would give a start that no longer fits exactly in front of the page.
  if (failed_ || key.size() != kKeyPlace.size()) {
    error = message(MessageId::ReportFault);
    return false;
  }
  // Tested before records narrows pageSize_ to the 32 bits of a zip entry.
  if (pageSize_ > std::numeric_limits<uint32_t>::max()) {
    error = message(MessageId::ZipTooLarge);
    return false;
  }
  const std::vector<uint8_t> head = start(key);
  std::vector<uint8_t> directory;
  // written_ is where the directory begins, so the directory's own size is added only afterwards.
  if (!zipDirectory(records(pageManifest(key, title_)), written_, directory, error)) return false;
  if (!out_.append(directory.data(), directory.size()) || !out_.rewriteStart(head.data(), head.size())) {
    failed_ = true;
    error = message(MessageId::ReportFault);
    return false;
  }
  written_ += directory.size();
  return true;
}
