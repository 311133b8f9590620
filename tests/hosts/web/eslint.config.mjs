// ESLint over the page's script (hosts/web/page/), the tests' watcher of it,
// the web tests and the benchmarks: its recommended rules, and the names each
// kind of file has. Run by scripts/lint.sh.
import js from '@eslint/js';
import globals from 'globals';

// What the tests' functions run in the page see there: the page's script, the
// tests' watcher, and the elements the page names by their id.
const page = {
  Module: 'writable', morvane: 'readonly', morvaneobserver: 'readonly', morvanewasm: 'readonly',
  client: 'readonly', pad: 'readonly', titlebar: 'readonly', message: 'readonly',
  messagetext: 'readonly', messagetitle: 'readonly', Label2: 'readonly', Label6: 'readonly',
  game: 'readonly', reported: 'readonly', benchframes: 'writable', benchcounting: 'writable',
};

export default [
  js.configs.recommended,
  {
    files: ['hosts/web/page/*.js', 'tests/hosts/web/observer.js'],
    languageOptions: {sourceType: 'script',
                      globals: {...globals.browser, Module: 'writable', morvane: 'readonly'}},
  },
  {
    files: ['tests/**/*.mjs', 'bench/**/*.mjs'],
    languageOptions: {sourceType: 'module', globals: {...globals.node, ...globals.browser, ...page}},
  },
];
