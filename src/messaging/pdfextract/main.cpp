// "tandrivox-pdfextract": the text of payment-form PDFs for the client, one file after another,
// as `pdftotext -raw` prints it (the raw content order of each page, a form feed after each page).
// The client keeps one running for a whole import instead of a process per file, and stops and
// restarts it when a file takes too long; a file that breaks the parser takes only this process.
//
// Requests on stdin: the PDF's path in UTF-8 and a line feed. Answers on stdout: "OK <n>\n" and
// n bytes of UTF-8 text, or "ERR <n>\n" and n bytes saying why there is none. A text longer
// than the cap (--cap <bytes>, 8 MiB by default) is refused, not cut.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

void quiet(const std::string &, void *) {
    // The parser's complaints about damaged files are no business of the client's.
}

void answer(const char *kind, const std::string &body) {
    std::string head = std::string(kind) + ' ' + std::to_string(body.size()) + '\n';
    std::fwrite(head.data(), 1, head.size(), stdout);
    std::fwrite(body.data(), 1, body.size(), stdout);
    std::fflush(stdout);
}

void extract(const std::string &path, std::size_t cap) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc)
        return answer("ERR", "not a readable PDF");
    if (doc->is_locked())
        return answer("ERR", "the PDF is locked with a password");
    std::string text;
    const int pages = doc->pages();
    for (int i = 0; i < pages; ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        // A page the tree cannot give (a tree that holds itself) is left out, as pdftotext
        // leaves it out.
        if (!page)
            continue;
        const std::vector<char> utf8 =
            page->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
        text.append(utf8.data(), utf8.size());
        // pdftotext ends every page with a form feed; poppler's page text may already end so.
        if (text.empty() || text.back() != '\f')
            text += '\f';
        if (text.size() > cap)
            return answer("ERR", "more than " + std::to_string(cap) + " bytes of text");
    }
    answer("OK", text);
}

} // namespace

int main(int argc, char **argv) {
    std::size_t cap = 8u << 20;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--cap")
            cap = std::strtoull(argv[i + 1], nullptr, 10);
#ifdef _WIN32
    // The answers count bytes: no line-end translation.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    poppler::set_debug_error_function(quiet, nullptr);
    std::ios::sync_with_stdio(false);
    std::string path;
    while (std::getline(std::cin, path)) {
        if (!path.empty() && path.back() == '\r')
            path.pop_back();
        if (path.empty())
            continue;
        extract(path, cap);
    }
    return 0;
}
