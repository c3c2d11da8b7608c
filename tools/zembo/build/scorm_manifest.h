// The imsmanifest.xml of a SCORM 1.2 package holding one quiz page: one
// organisation with one item launching one SCO resource, which lists every
// file of the package. The manifest does not list itself.
#pragma once

#include <string>
#include <vector>

struct ScormPackage {
  std::string identifier;          // an XML name: starts with a letter, then letters, digits, '-', '_', '.'
  std::string title;               // UTF-8, shown by the platform
  std::string launch;              // the SCO's page, one of files
  std::vector<std::string> files;  // every file of the package but the manifest, zip names
};

constexpr const char* kScormManifestName = "imsmanifest.xml";

std::string scormManifest(const ScormPackage& package);
