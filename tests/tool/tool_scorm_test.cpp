// zembo build --scorm: a stored zip that any unzip reads back byte for byte,
// the same bytes from the same source, and a manifest that keeps the SCORM
// 1.2 content-packaging rules (well-formed, identifiers unique, every file
// listed and every listed file present, the launch page there, nothing
// outside the package's root).
#include "tool_support.h"

#include <set>

#include "build/scorm_manifest.h"
#include "build/stored_zip.h"
#include "core/quiz_contract.h"

namespace {

// Builds the number from its last byte down, as zip fields are little-endian: the bytes 50 4B 05
// 06 give 0x06054b50. The result has 32 bits, so bytes may be at most 4. The checked at() throws
// on a read past the end, which fails the test.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

// A zip read from its end record and central directory, each entry checked
// against its local header: stored, epoch-stamped, CRC and sizes agreeing.
std::map<std::string, std::string> readZip(const std::vector<uint8_t>& zip) {
  std::map<std::string, std::string> files;
  EXPECT_GE(zip.size(), 22u);
  // EXPECT_GE records a failure and carries on, so this return is what keeps the subtraction below
  // from wrapping round on an archive shorter than the 22-byte end record.
  if (zip.size() < 22) return files;
  const size_t end = zip.size() - 22;
  EXPECT_EQ(le(zip, end, 4), 0x06054b50u) << "the archive ends with its end record, no comment";
  const uint32_t count = le(zip, end + 10, 2), size = le(zip, end + 12, 4), start = le(zip, end + 16, 4);
  EXPECT_EQ(start + size, end) << "the central directory runs up to the end record";
  size_t at = start;
  // The second condition keeps the 46 fixed bytes of a directory entry ahead of the end record. A
  // count that is too high thus ends the loop early, and the size check after it reports the
  // difference.
  for (uint32_t i = 0; i < count && at + 46 <= end; ++i) {
    EXPECT_EQ(le(zip, at, 4), 0x02014b50u);
    const uint32_t crc = le(zip, at + 16, 4), stored = le(zip, at + 20, 4), plain = le(zip, at + 24, 4);
    const uint32_t nameLength = le(zip, at + 28, 2), extra = le(zip, at + 30, 2), comment = le(zip, at + 32, 2);
    const uint32_t local = le(zip, at + 42, 4);
    const std::string name(zip.begin() + at + 46, zip.begin() + at + 46 + nameLength);
    SCOPED_TRACE(name);
    EXPECT_EQ(le(zip, at + 10, 2), 0u) << "stored";
    // The date is the upper half: 0x0021 is year 0 counted from 1980, month 1 in the bits from 5
    // up, and day 1. The lower half, the time, is midnight.
    EXPECT_EQ(le(zip, at + 12, 4), 0x00210000u) << "1980-01-01 00:00";
    EXPECT_EQ(stored, plain);
    EXPECT_EQ(le(zip, local, 4), 0x04034b50u);
    // These 26 bytes, from the version needed to the extra field's length, have the same layout in
    // both headers. They start at 4 in the local one and at 6 in the central one, which puts the
    // version made by first.
    for (int field = 0; field < 26; ++field)
      EXPECT_EQ(zip.at(local + 4 + field), zip.at(at + 6 + field)) << "local header field byte " << field;
    // No extra field is counted between the name and the data. An entry that had one would be read
    // from too early, and its CRC below would not match.
    const size_t data = local + 30 + nameLength;
    const std::string bytes(zip.begin() + data, zip.begin() + data + plain);
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), crc);
    files[name] = bytes;
    at += 46 + nameLength + extra + comment;
  }
  // Two entries of the same name share one slot of the map, so a repeated name fails here, as does
  // a directory that stops short.
  EXPECT_EQ(files.size(), count);
  return files;
}

TEST(StoredZip, Crc32OfTheStandardCheckString) {
  const std::string check = "123456789";
  EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  EXPECT_EQ(crc32(nullptr, 0), 0u);
}

// Two runs' CRC from each run's: at split points of every kind, empty runs
// and a second run whose length has many bits.
TEST(StoredZip, CrcOfTwoRunsFollowsFromEachRunsCrc) {
  // The length goes past 65536 so that a cut can fall on that power of two. The i / 7 term shifts
  // the pattern slowly, so bytes lost or swapped at a cut change the CRC.
  std::vector<uint8_t> bytes(70001);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 7);
  for (const auto& [size, split] : {std::pair<size_t, size_t>{0, 0},
                                    {9, 0},
                                    {9, 9},
                                    {9, 4},
                                    {70001, 1},
                                    {70001, 65536},
                                    {70001, 12345},
                                    {4096, 4095}}) {
    SCOPED_TRACE(std::to_string(size) + " bytes cut at " + std::to_string(split));
    // The combination sees no bytes, just the two CRCs and the second run's length. That length is
    // the last argument: 70001 cut at 65536 passes 4465.
    EXPECT_EQ(crc32Combine(crc32(bytes.data(), split), crc32(bytes.data() + split, size - split), size - split),
              crc32(bytes.data(), size));
    // The other way to the same value: the first run's CRC is the starting state and the second
    // run's bytes are fed to it.
    EXPECT_EQ(crc32Update(crc32(bytes.data(), split), bytes.data() + split, size - split), crc32(bytes.data(), size));
  }
}

// The package written as its page comes, the page's first bytes written
// again at its end, is the one made from the whole page.
TEST(StoredZip, PackageWrittenAsThePageComesIsTheOneMadeFromThePage) {
  const std::string head = "<html>key=0000000000000000", middle(70000, 'm'), end = "</html>\xC3\xA9";
  const std::string key = "0123456789abcdef", title = "G\xC3\xA9ographie <1>";
  std::string page = head + middle + std::string(5000, '\0') + end;
  // The key overwrites the last 16 characters of head, so page differs from what the writer is
  // first given there and nowhere else, and its length stays the same.
  page.replace(head.size() - key.size(), key.size(), key);
  std::vector<uint8_t> expected;
  std::string error;
  ASSERT_TRUE(scormPagePackage(page, key, title, expected, error)) << error;

  MemorySink sink;
  ScormPageWriter writer([&title] { return title; }, sink);
  ASSERT_TRUE(writer.append(reinterpret_cast<const uint8_t*>(head.data()), head.size()));
  // Pieces of 30000, 30000 and 10000 bytes, so the CRC has to be carried across appends.
  for (size_t at = 0; at < middle.size(); at += 30000)
    ASSERT_TRUE(writer.append(reinterpret_cast<const uint8_t*>(middle.data()) + at,
                              std::min<size_t>(30000, middle.size() - at)));
  // A null pointer with a length stands for that many zero bytes, matching the 5000 written into
  // page above.
  ASSERT_TRUE(writer.append(nullptr, 5000));
  ASSERT_TRUE(writer.append(reinterpret_cast<const uint8_t*>(end.data()), end.size()));
  // Must cover the first append and come before finish, which completes the package. The CRC then
  // has to be that of the start now in place, joined to the bytes that followed it.
  ASSERT_TRUE(writer.rewriteStart(reinterpret_cast<const uint8_t*>(page.data()), head.size()));
  ASSERT_TRUE(writer.finish(key, error)) << error;
  EXPECT_TRUE(sink.bytes == expected) << sink.bytes.size() << " bytes, expected " << expected.size();
  EXPECT_EQ(writer.size(), expected.size());

  // Only the first append can be written again: the CRC counts the rest as it passes.
  MemorySink other;
  ScormPageWriter refusing([&title] { return title; }, other);
  ASSERT_TRUE(refusing.append(reinterpret_cast<const uint8_t*>(head.data()), head.size()));
  ASSERT_TRUE(refusing.append(reinterpret_cast<const uint8_t*>(end.data()), end.size()));
  // One byte more than the first append held, though two appends have gone in by now. The refusal
  // sticks: finish below fails too.
  EXPECT_FALSE(refusing.rewriteStart(reinterpret_cast<const uint8_t*>(page.data()), head.size() + 1));
  EXPECT_FALSE(refusing.finish(key, error));
}

TEST(StoredZip, ReadsBackEveryEntryInOrder) {
  // An entry with no bytes, one holding a zero and a 0xFF byte, and one whose size does not fit in
  // 16 bits.
  const std::vector<uint8_t> empty, page = {'<', 'p', '>', 0, 0xFF}, deep(70000, 0xA5);
  std::vector<uint8_t> zip;
  std::string error;
  ASSERT_TRUE(storedZip({{"index.html", &page},
                         {"vide", &empty},
                         {"m\xC3\xA9"
                          "dia/a/b.bin",
                          &deep}},
                        zip, error))
      << error;
  const auto files = readZip(zip);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.at("index.html"), std::string(page.begin(), page.end()));
  EXPECT_EQ(files.at("vide"), "");
  EXPECT_EQ(files.at("m\xC3\xA9"
                     "dia/a/b.bin"),
            std::string(deep.begin(), deep.end()));
  EXPECT_EQ(std::string(zip.begin() + 30, zip.begin() + 40), "index.html") << "entries in the order given";
  // Where the third local header starts: 30 + 10 + 5 for index.html, then 30 + 4 for vide, which
  // has no data, makes 79. The flags are 6 bytes into the header, and bit 11 marks a UTF-8 name.
  const size_t utf8Local = 30 + 10 + page.size() + 30 + 4;
  EXPECT_EQ(le(zip, utf8Local + 6, 2), 1u << 11) << "a UTF-8 name says so";
}

TEST(StoredZip, RefusesNamesThatLeaveTheRootOrRepeat) {
  const std::vector<uint8_t> bytes = {1};
  const char* bad[] = {"",    "/etc/passwd", "../up.html", "a/../../b", "a//b",
                       "./a", "a/",          "C:evil",     "a\\b",      "tab\x09name"};
  // One entry at a time, so that the refusal can come from nothing but the name.
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> zip;
    std::string error;
    EXPECT_FALSE(storedZip({{name, &bytes}}, zip, error));
    EXPECT_NE(error.find("not a plain relative name"), std::string::npos) << error;
  }
  std::vector<uint8_t> zip;
  std::string error;
  EXPECT_FALSE(storedZip({{"a.html", &bytes}, {"a.html", &bytes}}, zip, error));
  EXPECT_NE(error.find("twice"), std::string::npos) << error;
}

// Every attribute value named attribute in xml.
std::vector<std::string> attributes(const std::string& xml, const std::string& attribute) {
  std::vector<std::string> values;
  // The leading space and the =" keep longer names out: looking for identifier does not match
  // identifierref. An attribute that follows a line break instead of a space is not found.
  const std::string open = " " + attribute + "=\"";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    const size_t from = at + open.size();
    values.push_back(xml.substr(from, xml.find('"', from) - from));
  }
  return values;
}

// Elements open and close in order and the document has one root.
bool wellFormed(const std::string& xml, std::string& why) {
  // The names of the elements still open, innermost last; a closing tag has to match the last one.
  std::vector<std::string> open;
  size_t roots = 0;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    const size_t close = xml.find('>', at);
    if (close == std::string::npos) return why = "a tag never ends", false;
    const std::string tag = xml.substr(at + 1, close - at - 1);
    if (tag[0] == '?' || tag[0] == '!') continue;
    if (tag[0] == '/') {
      if (open.empty() || open.back() != tag.substr(1))
        return why = "</" + tag.substr(1) + "> closes nothing open", false;
      open.pop_back();
      continue;
    }
    // A tag met while nothing is open starts a root, so a second element after the first root has
    // closed is counted as well.
    if (open.empty()) ++roots;
    // A self-closing tag opens nothing. For others the name ends at the first blank, line break or
    // slash, which leaves the attributes out of the later comparison.
    if (tag.back() != '/') open.push_back(tag.substr(0, tag.find_first_of(" \n/")));
  }
  for (size_t at = xml.find('&'); at != std::string::npos; at = xml.find('&', at + 1)) {
    // Just the five predefined entities pass; a numeric reference is reported as bare. Without a
    // semicolon the text runs to the document's end, hence the cut to 8 characters in the message.
    const std::string entity = xml.substr(at, xml.find(';', at) - at + 1);
    if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" && entity != "&apos;")
      return why = "a bare " + entity.substr(0, 8), false;
  }
  if (!open.empty()) return why = "<" + open.back() + "> never closes", false;
  if (roots != 1) return why = std::to_string(roots) + " root elements", false;
  return true;
}

class ToolScorm : public ScratchTest {
 protected:
  void SetUp() override {
    // Comes first because it empties and creates scratch, in which the repository is then written.
    ScratchTest::SetUp();
    repo = scratchRepoWithPage(scratch);
  }
  // The folder the tool runs from: it finds the page template there, and a build without -o leaves
  // its zip there.
  fs::path repo;
};

TEST_F(ToolScorm, PackageKeepsTheContentPackagingRules) {
  const fs::path dir =
      quiz("drapeaux",
           "title = \"Drapeaux <d'Europe> & \xC3\xA9toiles\"\nkind = \"pictures\"\nreveal = \"picture\"\n"
           "[[question]]\nanswers = [\"France\"]\npicture = \"q1.gif\"\nreveal_picture = \"r1.gif\"\n",
           {{"q1.gif", fixture::kGif}, {"r1.gif", fixture::kGif}});
  const fs::path out = scratch / "out" / "drapeaux.zip";
  fs::create_directories(out.parent_path());
  const ToolRun run = runTool({"build", dir.string(), "--scorm", "-o", out.string()}, repo);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto files = readZip(readBytes(out));
  ASSERT_TRUE(files.count("imsmanifest.xml")) << "the manifest sits at the root";
  const std::string manifest = files.at("imsmanifest.xml");

  std::string why;
  EXPECT_TRUE(wellFormed(manifest, why)) << why << "\n" << manifest;
  EXPECT_NE(manifest.find("<schemaversion>1.2</schemaversion>"), std::string::npos);
  EXPECT_NE(manifest.find("<title>Drapeaux &lt;d&apos;Europe&gt; &amp; \xC3\xA9toiles</title>"), std::string::npos)
      << manifest;

  const std::vector<std::string> ids = attributes(manifest, "identifier");
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "identifiers are unique";
  const std::vector<std::string> refs = attributes(manifest, "identifierref");
  ASSERT_EQ(refs.size(), 1u) << "one item";
  // attributes() keeps document order, so back() is the identifier written last.
  EXPECT_EQ(refs[0], ids.back()) << "the item launches the resource, the manifest's last identifier";
  EXPECT_EQ(attributes(manifest, "adlcp:scormtype"), std::vector<std::string>{"sco"});
  ASSERT_EQ(attributes(manifest, "default").size(), 1u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), attributes(manifest, "default")[0]), 1)
      << "the default organisation exists";

  const std::vector<std::string> hrefs = attributes(manifest, "href");  // the resource's launch page, then its files
  ASSERT_GE(hrefs.size(), 2u);
  EXPECT_TRUE(files.count(hrefs[0])) << "launch page " << hrefs[0] << " is in the package";
  // The first href is the resource's own and is left out. As packed holds the launch page too, the
  // manifest must name that page a second time, among the files.
  std::set<std::string> listed(hrefs.begin() + 1, hrefs.end()), packed;
  for (const auto& [name, bytes] : files) {
    EXPECT_TRUE(isPlainZipName(name)) << name << " lies outside the package's root";
    if (name != "imsmanifest.xml") packed.insert(name);
  }
  EXPECT_EQ(listed, packed) << "every file listed, every listed file present";
  // The page holds the pictures itself, as data URIs keyed by number; the first question's key is
  // the base plus 1.
  const std::string firstPicture = "\"" + std::to_string(kQuestionPictureBase + 1) + "\":\"data:image/gif;base64,";
  EXPECT_NE(files.at(hrefs[0]).find(firstPicture), std::string::npos) << "the page of build --web";
}

TEST_F(ToolScorm, SameSourceGivesTheSameBytes) {
  const std::string toml = "title = \"C\"\nkind = \"text\"\n[[question]]\ntext = \"T\"\nanswers = [\"Paris\"]\n";
  const fs::path first = quiz("capitales", toml);
  ASSERT_EQ(runTool({"build", first.string(), "--scorm"}, repo).status, 0);
  const std::vector<uint8_t> once = readBytes(repo / "capitales.zip");
  // Moved aside so that the second build has to write a capitales.zip of its own.
  fs::rename(repo / "capitales.zip", repo / "first.zip");
  // The same quiz written again later, at another place.
  fs::remove_all(first);
  // The folder keeps its name because the default output is named after it; just the path above it
  // changes.
  const fs::path again = quiz("elsewhere/capitales", toml);
  // A time stamp 30 hours back lands on another date, so a package that took its dates from the
  // source would differ.
  fs::last_write_time(again / "quiz.toml", fs::file_time_type::clock::now() - std::chrono::hours(30));
  ASSERT_EQ(runTool({"build", again.string(), "--scorm"}, repo).status, 0);
  EXPECT_EQ(readBytes(repo / "capitales.zip"), once);

  // An output inside the folder being packed is refused, with exit status 1.
  const ToolRun inside = runTool({"build", again.string(), "--scorm", "-o", (again / "q.zip").string()}, repo);
  EXPECT_EQ(inside.status, 1);
  EXPECT_NE(inside.err.find("inside the quiz folder"), std::string::npos) << inside.err;
}

}  // namespace
