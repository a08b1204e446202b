"""No temporary made with braces inside a co_await expression anywhere in src/.

g++ 12 destroys such a temporary twice: a `Name {value}` built inside the awaited expression is
freed once when the coroutine suspends and again at the end of the statement, which corrupts the
heap. A value named before the await is safe.
"""

import os
import re
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "src"))

_LITERAL = re.compile(
    r"""//[^\n]*                                   # a line comment
      | /\*.*?\*/                                  # a block comment
      | (?:u8|[uUL])?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"   # a raw string
      | (?:u8|[uUL])?"(?:\\.|[^"\\\n])*"           # a string
      | (?:u8|[uUL])?'(?:\\.|[^'\\\n])+'           # a character
    """,
    re.DOTALL | re.VERBOSE,
)
_CO_AWAIT = re.compile(r"\bco_await\b")
_OPENERS = {"(": ")", "[": "]", "{": "}"}
_CLOSERS = set(_OPENERS.values())


def blank_literals(text):
    """The code with comments and literals blanked out, lines and columns kept."""
    return _LITERAL.sub(lambda match: re.sub(r"[^\n]", " ", match.group(0)), text)


def _matching(code, opened):
    """Where the bracket opened at `opened` is closed (or the end of the code)."""
    depth = 0
    for index in range(opened, len(code)):
        if code[index] in _OPENERS:
            depth += 1
        elif code[index] in _CLOSERS:
            depth -= 1
            if depth == 0:
                return index
    return len(code)


def _opens_lambda_body(code, brace):
    """Whether the brace at `brace` opens a lambda's body: after its captures, its parameters,
    a specifier or its return type."""
    before = code[:brace].rstrip()
    return (before.endswith((")", "]")) or re.search(r"\b(mutable|noexcept|constexpr)$", before)
            or re.search(r"->[\w:<>, ]+$", before))


def braced_temporaries(text):
    """(line, snippet) of each co_await expression in `text` that builds a temporary with braces.
    The expression runs to the end of its statement, or to the bracket it stands in."""
    code = blank_literals(text)
    found = []
    for match in _CO_AWAIT.finditer(code):
        index = match.end()
        depth = 0
        braced = None
        while index < len(code):
            char = code[index]
            if char == ";" and depth == 0:
                break
            if char == "{":
                if _opens_lambda_body(code, index):
                    index = _matching(code, index) + 1
                    continue
                braced = braced if braced is not None else index
            if char in _OPENERS:
                depth += 1
            elif char in _CLOSERS:
                depth -= 1
                if depth < 0:
                    break
            index += 1
        if braced is not None:
            line = code.count("\n", 0, match.start()) + 1
            snippet = " ".join(text[match.start():index].split())
            found.append((line, snippet))
    return found


class Detection(unittest.TestCase):
    FLAGGED = {
        "an endpoint made in the call": "co_await m_client.buildRequest(JiraEndpoint::Issue {key});",
        "no space before the brace": "const auto found = co_await find(Marker{key, id});",
        "a template's braces": "co_return co_await decode(QList<QString>{first});",
        "a bare braced list": "co_await send(path, {key, value});",
        "over several lines": "const HTTPRequest request =\n    co_await build(endpoint,\n        Body {key});",
        "after a lambda": "co_await run([this] { return 1; }, Options {});",
        "in a condition": "if (co_await isCarriedBy(Property {key})) {\n    done = true;\n}",
        "in a range": "for (const auto &page : co_await pages(Query {jql})) {\n}",
    }
    CLEAN = {
        "named before the await": "const JiraEndpoint endpoint = JiraEndpoint::Issue {key};\n"
                                  "co_await m_client.buildRequest(endpoint);",
        "a braced value after the statement": "co_await ready();\nconst Body body {key};",
        "a lambda's body": "co_await run([this] { return Body {1}; });",
        "a mutable lambda's body": "co_await run([key]() mutable { return Body {key}; });",
        "a lambda's body after its type": "co_await [&]() -> QCoro::Task<Body> { co_return Body {1}; }();",
        "a block after the condition": "if (co_await ready()) {\n    body = Body {key};\n}",
        "in a comment": "// co_await build(Issue {key});\n/* co_await build(Issue {key}); */",
        "in a string": 'log("co_await build(Issue {key});");\nlog(R"(co_await f(A{}))");',
        "another word": "co_await_all(Issue {key});",
    }

    def test_flagged(self):
        for name, code in self.FLAGGED.items():
            with self.subTest(name):
                self.assertEqual(len(braced_temporaries(code)), 1, code)

    def test_clean(self):
        for name, code in self.CLEAN.items():
            with self.subTest(name):
                self.assertEqual(braced_temporaries(code), [], code)

    def test_the_line_of_the_await_is_named(self):
        code = "void f()\n{\n    // Sent once.\n    co_await send(\n        Body {key});\n}\n"
        self.assertEqual(braced_temporaries(code), [(4, "co_await send( Body {key})")])


class Sources(unittest.TestCase):
    def test_no_braced_temporary_in_an_awaited_expression(self):
        awaits = 0
        faults = []
        for folder, _, names in os.walk(SOURCES):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as source:
                    text = source.read()
                awaits += len(_CO_AWAIT.findall(blank_literals(text)))
                faults += [f"{os.path.relpath(path, SOURCES)}:{line}: {snippet}"
                           for line, snippet in braced_temporaries(text)]
        self.assertGreater(awaits, 0, f"no co_await found under {SOURCES}")
        if faults:
            self.fail("a temporary made with braces inside a co_await expression is destroyed twice by "
                      "g++ 12; name it before the await:\n" + "\n".join(faults))


if __name__ == "__main__":
    unittest.main()
