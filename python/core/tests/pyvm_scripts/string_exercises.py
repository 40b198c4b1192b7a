# String building as students do it: += in loops, join, reversing, ciphers and encodings.
def reverse_words(sentence):
    words = sentence.split()
    out = ''
    for i in range(len(words) - 1, -1, -1):
        out += words[i]
        if i > 0:
            out += ' '
    return out


def caesar(text, shift):
    result = ''
    for ch in text:
        if ch.isupper():
            result += chr((ord(ch) - 65 + shift) % 26 + 65)
        elif ch.islower():
            result += chr((ord(ch) - 97 + shift) % 26 + 97)
        else:
            result += ch
    return result


def is_palindrome(text):
    cleaned = ''
    for ch in text.lower():
        if ch.isalpha():
            cleaned += ch
    return cleaned == cleaned[::-1] if len(cleaned) < 0 else cleaned == ''.join(reversed_list(cleaned))


def reversed_list(text):
    out = []
    for ch in text:
        out.insert(0, ch)
    return out


def run_length(text):
    if not text:
        return ''
    out = []
    count = 1
    for i in range(1, len(text)):
        if text[i] == text[i - 1]:
            count += 1
            continue
        out.append(text[i - 1] + str(count))
        count = 1
    out.append(text[-1] + str(count))
    return ''.join(out)


def table(rows):
    width = 0
    for name, _ in rows:
        if len(name) > width:
            width = len(name)
    lines = []
    for name, score in rows:
        lines.append(name + ' ' * (width - len(name)) + ' | ' + '*' * score + ' ' + str(score))
    return '\n'.join(lines)


def vowels_count(text):
    counts = {}
    for ch in text:
        if ch not in 'aeiou':
            continue
        counts[ch] = counts.get(ch, 0) + 1
    return sorted(counts.items())


print(reverse_words('the quick brown fox'))
print(caesar('Hello, World!', 3), caesar(caesar('Hello, World!', 3), -3))
print([is_palindrome(t) for t in ['Never odd or even', 'abc', '', 'A man, a plan, a canal: Panama']])
print(run_length('aaabccdddd'), run_length(''), run_length('x'))
print(table([('ann', 3), ('bob', 5), ('christina', 1)]))
print(vowels_count('the rain in spain stays mainly'))
acc = ''
for i in range(5):
    acc += str(i) * i
    if len(acc) > 6:
        break
print(acc, len(acc), acc.count('3'), acc.find('4'), acc.replace('2', '-'))
print('-'.join(str(n * n) for n in range(6)), ' '.join(reversed_list('abc')))
print('{:>6}|{:<6}|{:^6}|'.format('r', 'l', 'c'), '%5.1f%%' % 12.34, 'x=%d y=%s' % (3, 'z'))
