/*
 * Builds the XML manifest of a SCORM 1.2 package as one string and packs it with the quiz page
 * into a zip in memory. scormPagePackage fills a ScormPackage, has scormManifest turn it into
 * text, and hands both files to storedZip, whose result and error it passes on. File names are
 * percent-encoded first and XML-escaped second, while the identifier and title are only escaped.
 */
#include "build/scorm_manifest.h"

#include "build/stored_zip.h"
#include "text/xml_text.h"

namespace {

// A zip name as a URI reference: unreserved characters and '/' as they are,
// every other byte of its UTF-8 percent-encoded.
std::string uriOf(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: kHex is indexed by its two halves, and a signed char from 0x80 up
  // would give a negative index. A space becomes %20, and "ä", the bytes C3 A4, becomes %C3%A4.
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
  // The derived identifiers tie the parts together: default names the "-org" organization, and the
  // item's identifierref must equal the "-sco" resource's identifier. Change such a suffix in both
  // places.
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
  // Escaping before encoding would spoil the name: '&' would turn into "&amp;" and then into
  // "%26amp%3B".
  for (const std::string& file : package.files) xml += "      <file href=\"" + xmlEscape(uriOf(file)) + "\"/>\n";
  xml += "    </resource>\n  </resources>\n</manifest>\n";
  return xml;
}

bool scormPagePackage(const std::string& page, const std::string& key, const std::string& title,
                      std::vector<uint8_t>& zip, std::string& error) {
  // The fixed prefix makes the identifier start with a letter even when the key starts with a
  // digit. The key itself must hold only characters that an XML name allows.
  ScormPackage package;
  package.identifier = "zembo-" + key;
  package.title = title;
  package.launch = kScormLaunchPage;
  package.files = {kScormLaunchPage};
  const std::string manifest = scormManifest(package);
  // The zip entries hold pointers to these two vectors, so both must live until storedZip returns.
  const std::vector<uint8_t> manifestBytes(manifest.begin(), manifest.end());
  const std::vector<uint8_t> pageBytes(page.begin(), page.end());
  return storedZip({{kScormManifestName, &manifestBytes}, {kScormLaunchPage, &pageBytes}}, zip, error);
}
