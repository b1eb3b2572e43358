// Runs the game's page once with a command line and prints what it printed:
//   node web/tests/run-page.mjs --scenario tests/scenarios/x.json
import { serve, launch, runPage } from './browser.mjs';

const server = await serve();
const browser = await launch();
try {
  const started = Date.now();
  const { status, log } = await runPage(browser, server.url, { args: process.argv.slice(2) });
  for (const line of log) console.log(line);
  console.log(`exit ${status} after ${((Date.now() - started) / 1000).toFixed(1)} s`);
  process.exitCode = status === 0 ? 0 : 1;
} finally {
  await browser.close();
  server.stop();
}
