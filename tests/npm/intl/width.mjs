// string-width and wrap-ansi segment text with Intl.Segmenter as they load.
import stringWidth from 'string-width';
import wrapAnsi from 'wrap-ansi';
for (const s of ['abc', '古池や', '👩‍👩‍👧‍👦 family', '\u001b[31mred\u001b[39m', 'e\u0301', '🇩🇪🇫🇷', 'ｶﾀｶﾅ']) console.log(JSON.stringify(s), stringWidth(s));
console.log(wrapAnsi('The quick \u001b[32mbrown fox\u001b[39m jumps over the lazy dog 日本語のテキストもここに 👍🏽👍🏽', 12, { hard: true }));
