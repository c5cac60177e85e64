"""Japanese prose in lines of about 60 characters, CR LF, in UTF-8, for the
benchmarks that drive whole programs:
    python3 bench/prose.py FILE CHARACTERS [ABC_EVERY]
With ABC_EVERY, the word "abc " is nowhere but before every ABC_EVERY-th
word, and how many times it is there goes to standard error."""
import sys

WORDS = ["日本語の", "文章を", "書いて", "いる。", "これは", "テスト", "です", "。", "abc ", "エディタ", "で", "読む", "、"]


def prose(size, abc_every=0):
    words = [w for w in WORDS if not abc_every or w != "abc "]
    out, line, i, total, count = [], "", 0, 0, 0
    while total < size:
        if abc_every and i % abc_every == 0:
            line += "abc "
            count += 1
        line += words[(i * 7 + i // 13) % len(words)]
        i += 1
        if len(line) >= 60:
            out.append(line + "\r\n")
            total += len(line) + 2
            line = ""
    return "".join(out), count


if __name__ == "__main__":
    text, count = prose(int(sys.argv[2]), int(sys.argv[3]) if len(sys.argv) > 3 else 0)
    open(sys.argv[1], "w", encoding="utf-8", newline="").write(text)
    if count:
        print(f"{count} occurrences of abc", file=sys.stderr)
