// A small PGN reader for the review: the first game of a text, its tags and
// the moves of its main line, each with its NAGs, comments and the
// variations that follow it (kept as text). chess.js's own reader refuses
// some of what annotated files hold (two comments in a row), so the page
// reads games with this and plays the moves with chess.js.

const SUFFIX_NAG = { '!': '$1', '?': '$2', '!!': '$3', '??': '$4', '!?': '$5', '?!': '$6' };
const RESULTS = new Set(['1-0', '0-1', '1/2-1/2', '*']);

// Returns {tags, comments (before the first move), moves: [{san, nags,
// comments, variations}], result}; throws an Error with a line of text when
// the text holds no game or its brackets do not close.
export function readPgn(text) {
  const tags = {};
  const lines = String(text).replace(/\r\n?/g, '\n').split('\n');
  let i = 0;
  while (i < lines.length && lines[i].trim() === '') i++;
  for (; i < lines.length; i++) {
    const line = lines[i].trim();
    if (line === '') continue;
    const tag = /^\[(\w+)\s+"((?:[^"\\]|\\.)*)"\s*\]$/.exec(line);
    if (!tag) break;
    tags[tag[1]] = tag[2].replace(/\\(.)/g, '$1');
  }
  const body = lines.slice(i).join('\n');
  const game = { tags, comments: [], moves: [], result: tags.Result || '*' };
  let at = 0;
  const last = () => game.moves[game.moves.length - 1];
  while (at < body.length) {
    const c = body[at];
    if (/\s/.test(c)) {
      at++;
    } else if (c === '{') {
      const end = body.indexOf('}', at);
      if (end < 0) throw new Error('a comment is not closed ("}" missing)');
      const comment = body.slice(at + 1, end).replace(/\s+/g, ' ').trim();
      (last() ? last().comments : game.comments).push(comment);
      at = end + 1;
    } else if (c === ';') {
      const end = body.indexOf('\n', at);
      const stop = end < 0 ? body.length : end;
      (last() ? last().comments : game.comments).push(body.slice(at + 1, stop).trim());
      at = stop;
    } else if (c === '(') {
      let depth = 0;
      const start = at;
      for (; at < body.length; at++) {
        const d = body[at];
        if (d === '{') {
          const end = body.indexOf('}', at);
          if (end < 0) break;
          at = end;
        } else if (d === '(') depth++;
        else if (d === ')' && --depth === 0) break;
      }
      if (depth !== 0) throw new Error('a variation is not closed (")" missing)');
      if (last()) last().variations.push(body.slice(start + 1, at).trim());
      at++;
    } else if (c === '[' && game.moves.length > 0) {
      break; // the next game's tags
    } else {
      const m = /^\S+/.exec(body.slice(at));
      let word = m[0];
      // "e4)" or "e4{": the word ends at a bracket
      const cut = word.search(/[{}();]/);
      if (cut > 0) word = word.slice(0, cut);
      at += word.length;
      if (RESULTS.has(word)) {
        game.result = word;
        break;
      }
      if (/^\$\d+$/.test(word)) {
        if (last()) last().nags.push(word);
        continue;
      }
      if (SUFFIX_NAG[word]) {
        if (last()) last().nags.push(SUFFIX_NAG[word]);
        continue;
      }
      word = word.replace(/^\d+\.+/, '');
      if (word === '' || /^\d+$/.test(word)) continue; // a move number
      const suffix = /[!?]+$/.exec(word);
      const nags = [];
      if (suffix) {
        if (SUFFIX_NAG[suffix[0]]) nags.push(SUFFIX_NAG[suffix[0]]);
        word = word.slice(0, -suffix[0].length);
      }
      game.moves.push({ san: word, nags, comments: [], variations: [] });
    }
  }
  if (game.moves.length === 0 && Object.keys(tags).length === 0) throw new Error('no game found in the text');
  return game;
}

// The [%eval ...] value of a comment, or null.
export function evalOfComment(comment) {
  const m = /\[%eval\s+([^\]\s,]+)/.exec(comment);
  return m ? m[1] : null;
}

// Every game of a text: a game begins at a tag line that follows move text.
export function readPgnGames(text) {
  const games = [];
  let lines = [];
  let moveText = false;
  for (const line of String(text).replace(/\r\n?/g, '\n').split('\n')) {
    const tag = /^\s*\[\w+\s+"/.test(line);
    if (tag && moveText) {
      games.push(readPgn(lines.join('\n')));
      lines = [];
      moveText = false;
    }
    if (!tag && line.trim() !== '') moveText = true;
    lines.push(line);
  }
  if (moveText) games.push(readPgn(lines.join('\n')));
  return games;
}
