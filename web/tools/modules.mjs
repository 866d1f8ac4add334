// Joins the page's ES modules into one module script, dependencies first,
// each in a scope of its own. It understands the two forms the page's
// modules use, and refuses any other:
//   import { a, b } from './x.js';
//   export function | async function | class | const | let NAME

import { readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';

const ImportLine = /^import\s*\{([^}]*)\}\s*from\s*'(\.\/[\w-]+\.js)';\s*$/;
const ExportLine = /^export\s+(?:async\s+)?(?:function\*?|class|const|let)\s+([A-Za-z_$][\w$]*)/;

function scopeName(path, root) {
  return `module_${relative(root, path).replace(/\W/g, '_')}`;
}

function parse(path, root) {
  const imports = [];
  const exports = [];
  const body = readFileSync(path, 'utf8').split('\n').map((line) => {
    const imported = line.match(ImportLine);
    if (imported) {
      const from = join(dirname(path), imported[2]);
      imports.push(from);
      const names = imported[1].split(',').map((n) => n.trim()).filter(Boolean);
      return `const { ${names.join(', ')} } = ${scopeName(from, root)};`;
    }
    const exported = line.match(ExportLine);
    if (exported) {
      exports.push(exported[1]);
      return line.replace(/^export\s+/, '');
    }
    if (/^\s*(import|export)\b/.test(line))
      throw new Error(`${path}: cannot join this line: ${line}`);
    return line;
  });
  return { imports, exports, body: body.join('\n') };
}

export function bundleModules(entry) {
  const root = dirname(entry);
  const done = new Set();
  const parts = [];
  const visit = (path, trail) => {
    if (done.has(path))
      return;
    if (trail.includes(path))
      throw new Error(`import cycle: ${[...trail, path].join(' -> ')}`);
    const module = parse(path, root);
    for (const dependency of module.imports)
      visit(dependency, [...trail, path]);
    done.add(path);
    parts.push(`// ${relative(root, path)}\nconst ${scopeName(path, root)} = (() => {\n${module.body}\n`
      + `return { ${module.exports.join(', ')} };\n})();\n`);
  };
  visit(entry, []);
  return parts.join('\n');
}
