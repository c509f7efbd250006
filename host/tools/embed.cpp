// Build step: writes the C++ source of an embedded file table.
//
//   qim_embed [--require-index] OUT.cpp PAGE_DIR SCRIPT.js...
//
// With --require-index the step fails when PAGE_DIR has no index.html: an
// application built around such a table could not start.
// Every file below PAGE_DIR becomes one entry (path "/" + its relative path),
// compressed as one Brotli stream; each HTML file carries the SHA-256 source
// expressions of its inline scripts. The scripts become the injected page
// scripts with their own hashes. OUT.cpp is rewritten only when the input
// files' contents changed, so an unchanged page costs no recompilation.
#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string sha256_source(std::string_view text) {
  GChecksum* c = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(c, reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
  guint8 digest[32];
  gsize len = sizeof digest;
  g_checksum_get_digest(c, digest, &len);
  g_checksum_free(c);
  gchar* b64 = g_base64_encode(digest, len);
  std::string out = "'sha256-" + std::string(b64) + "'";
  g_free(b64);
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(g_ascii_tolower(c));
  return s;
}

// The contents of the inline module scripts and structured-data blocks: the
// inline scripts that belong to the built page. Any other inline script stays
// refused by the policy.
std::vector<std::string> inline_scripts(const std::string& html) {
  std::vector<std::string> out;
  std::string low = lower(html);
  size_t pos = 0;
  while ((pos = low.find("<script", pos)) != std::string::npos) {
    size_t tag_end = low.find('>', pos);
    if (tag_end == std::string::npos) break;
    std::string tag = low.substr(pos, tag_end - pos);
    size_t close = low.find("</script", tag_end);
    if (close == std::string::npos) break;
    bool has_src = tag.find(" src=") != std::string::npos || tag.find("\tsrc=") != std::string::npos ||
                   tag.find("\nsrc=") != std::string::npos;
    bool wanted = false;
    for (const char* type : {"module", "application/ld+json"}) {
      for (const char* form : {"type=\"%s\"", "type='%s'", "type=%s>"}) {
        char buf[64];
        snprintf(buf, sizeof buf, form, type);
        if ((tag + ">").find(buf) != std::string::npos) wanted = true;
      }
    }
    if (!has_src && wanted) out.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    pos = close;
  }
  return out;
}

std::string compress(const std::string& data) {
  size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) size = data.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, 22, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    fprintf(stderr, "qim_embed: brotli compression failed\n");
    exit(1);
  }
  out.resize(size);
  return out;
}

std::string c_string(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n\"\n\"";
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else if (c == '?') {
      out += "\\?";  // no trigraphs
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  bool require_index = argc > 1 && std::string_view(argv[1]) == "--require-index";
  if (require_index) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    fprintf(stderr, "usage: qim_embed [--require-index] OUT.cpp PAGE_DIR [SCRIPT.js...]\n");
    return 2;
  }
  fs::path out_path = argv[1];
  fs::path page_dir = argv[2];
  std::vector<fs::path> scripts(argv + 3, argv + argc);
  if (require_index && !fs::is_regular_file(page_dir / "index.html")) {
    fprintf(stderr, "qim_embed: error: %s has no index.html; build the page first (make ui)\n", page_dir.c_str());
    return 1;
  }

  // What the output was made from: path, size and modification time of every input.
  std::vector<fs::path> files;
  if (fs::is_directory(page_dir)) {
    for (const auto& e : fs::recursive_directory_iterator(page_dir)) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
  } else {
    fprintf(stderr, "qim_embed: warning: %s does not exist; the table is empty\n", page_dir.c_str());
  }
  std::sort(files.begin(), files.end());
  std::string stamp = "// inputs:";
  // Contents, not times: the page's build rewrites unchanged files.
  auto add_stamp = [&](const fs::path& p) {
    std::string data = read_file(p);
    gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(data.data()),
                                                data.size());
    stamp += " " + p.string() + ":" + std::to_string(data.size()) + ":" + digest;
    g_free(digest);
  };
  for (const auto& f : files) add_stamp(f);
  for (const auto& s : scripts) add_stamp(s);
  stamp += "\n";
  {
    std::ifstream old(out_path);
    std::string first;
    std::getline(old, first);
    if (old && first + "\n" == stamp) return 0;
  }

  std::ostringstream o;
  o << stamp << "// Generated by qim_embed; do not edit.\n#include \"assets.h\"\n\nnamespace {\n\n";
  std::vector<std::string> rows;
  for (size_t i = 0; i < files.size(); ++i) {
    std::string data = read_file(files[i]);
    std::string packed = compress(data);
    std::string rel = "/" + fs::relative(files[i], page_dir).generic_string();
    o << "// " << rel << "\nconst uint8_t kFile" << i << "[] = {";
    for (size_t j = 0; j < packed.size(); ++j) {
      if (j % 24 == 0) o << "\n";
      o << static_cast<unsigned>(static_cast<unsigned char>(packed[j])) << ",";
    }
    o << "};\n";
    std::string hashes = "nullptr, 0";
    std::string ext = lower(files[i].extension().string());
    if (ext == ".html" || ext == ".htm") {
      auto list = inline_scripts(data);
      if (!list.empty()) {
        o << "const char* const kHashes" << i << "[] = {";
        for (const auto& s : list) o << c_string(sha256_source(s)) << ", ";
        o << "};\n";
        hashes = "kHashes" + std::to_string(i) + ", " + std::to_string(list.size());
      }
    }
    rows.push_back("{" + c_string(rel) + ", kFile" + std::to_string(i) + ", sizeof kFile" + std::to_string(i) +
                   ", " + std::to_string(data.size()) + ", " + hashes + "}");
  }
  o << "\nconst qim::EmbeddedFile kFiles[] = {\n";
  for (const auto& r : rows) o << "  " << r << ",\n";
  if (rows.empty()) o << "  {\"\", nullptr, 0, 0, nullptr, 0},\n";
  o << "};\n\nconst qim::InjectedScript kScripts[] = {\n";
  for (const auto& s : scripts) {
    std::string text = read_file(s);
    o << "  {" << c_string(s.stem().string()) << ",\n" << c_string(text) << ",\n" << c_string(sha256_source(text))
      << "},\n";
  }
  if (scripts.empty()) o << "  {\"\", \"\", \"\"},\n";
  o << "};\n\n}  // namespace\n\nconst qim::EmbeddedTable& qim::embedded_table() {\n"
    << "  static const EmbeddedTable table{{kFiles, " << rows.size() << "}, {kScripts, " << scripts.size()
    << "}};\n  return table;\n}\n";

  fs::path tmp = out_path;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    f << o.str();
    if (!f) {
      fprintf(stderr, "qim_embed: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  fs::rename(tmp, out_path);
  return 0;
}
