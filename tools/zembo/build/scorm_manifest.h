// A SCORM 1.2 package holding one quiz page, in memory or written as the
// page comes: its imsmanifest.xml
// (one organisation with one item launching one SCO resource, which lists
// every file of the package but the manifest) and the stored zip of both.
// The page itself finds the platform's run-time (src/web/scorm.js); writing
// the package is the commands'.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "build/stored_zip.h"
#include "text/files.h"

struct ScormPackage {
  std::string identifier;          // an XML name: starts with a letter, then letters, digits, '-', '_', '.'
  std::string title;               // UTF-8, shown by the platform
  std::string launch;              // the SCO's page, one of files
  std::vector<std::string> files;  // every file of the package but the manifest, zip names
};

constexpr const char* kScormManifestName = "imsmanifest.xml";
// The page's name inside the package; the platform launches it.
constexpr const char* kScormLaunchPage = "index.html";

std::string scormManifest(const ScormPackage& package);
// The package of one quiz page (the HTML of build --web), identified by the
// page's key and shown under title; false with a reason from the zip writer.
bool scormPagePackage(const std::string& page, const std::string& key, const std::string& title,
                      std::vector<uint8_t>& zip, std::string& error);

// The same package written to out as its page comes, the page's own sink: the
// manifest and the page's header hold a place at the start, filled by
// finish. The page may rewrite its start once, exactly its first append
// (where a page keeps the key that hashes what follows). title is asked at
// the first byte.
class ScormPageWriter : public ByteSink {
 public:
  ScormPageWriter(std::function<std::string()> title, ByteSink& out);
  bool append(const uint8_t* data, size_t size) override;
  bool rewriteStart(const uint8_t* data, size_t size) override;
  // Once the page is whole: the manifest for key and the directory; false
  // with a reason when the package would pass the zip format's limits or a
  // write failed.
  bool finish(const std::string& key, std::string& error);
  uint64_t size() const { return written_; }

 private:
  // Both entries' records, and the manifest and the page's local header, as they stand.
  std::vector<ZipRecord> records(const std::string& manifest) const;
  std::vector<uint8_t> start(const std::string& key) const;
  std::function<std::string()> titleOf_;
  ByteSink& out_;
  std::string title_;
  size_t prefix_ = 0;  // bytes before the page's
  uint64_t firstSize_ = 0, pageSize_ = 0, written_ = 0;
  uint32_t firstCrc_ = 0, restCrc_ = 0;  // of the first append and of what came after it
  bool failed_ = false;
};
