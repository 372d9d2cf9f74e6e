#!/usr/bin/env bash
# Lighthouse's scores of the page (mobile and desktop), served with its
# compressed copies as tests/web/cdp.mjs serves it. A measurement, not a test:
# it installs Lighthouse (pinned) from the npm registry into the build folder.
#   tests/web/lighthouse.sh [SITE_DIR]    (default build/web/site)
set -euo pipefail
cd "$(dirname "$0")/../.."
site=$(realpath "${1:-build/web/site}")
[ -f "$site/index.html" ] || { echo "lighthouse: no page in $site (scripts/build-web.sh builds it)" >&2; exit 1; }
tools=build/lighthouse
if [ ! -x "$tools/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$tools"
  (cd "$tools" && npm install --no-audit --no-fund --loglevel=error lighthouse@12.8.2)
fi
out=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$out"' EXIT
node --input-type=module -e "
  import { Serve } from '$PWD/tests/web/cdp.mjs';
  const server = await Serve(process.argv[1]);
  console.log(server.address().port);
" "$site" >"$out/port" &
server=$!
for _ in $(seq 100); do [ -s "$out/port" ] && break; sleep 0.1; done
port=$(cat "$out/port")
[ -n "$port" ] || { echo "lighthouse: the server did not start" >&2; exit 1; }
flags="--headless=new --disable-gpu"
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"
for form in mobile desktop; do
  preset=()
  [ "$form" = desktop ] && preset=(--preset=desktop)
  CHROME_PATH=${QUARLEN_BROWSER:-/usr/bin/chromium} timeout 300 "$tools/node_modules/.bin/lighthouse" \
    "http://127.0.0.1:$port/" "${preset[@]}" --chrome-flags="$flags" --quiet \
    --output=json --output-path="$out/$form.json" --only-categories=performance,accessibility,best-practices,seo
  node -e "
    const r = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'));
    const s = Object.values(r.categories).map((c) => c.title + ' ' + Math.round(c.score * 100)).join(', ');
    console.log('measured: Lighthouse ' + process.argv[2] + ': ' + s);
    for (const a of Object.values(r.audits)) if (a.score !== null && a.score < 1 && a.scoreDisplayMode === 'binary') console.log('  not passed: ' + a.id);
  " "$out/$form.json" "$form"
done
