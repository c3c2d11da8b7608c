// A SCORM 1.2 package holding one quiz page, in memory: its imsmanifest.xml
// (one organisation with one item launching one SCO resource, which lists
// every file of the package but the manifest) and the stored zip of both.
// The page itself finds the platform's run-time (src/web/scorm.js); writing
// the package is the commands'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
