// Runs one test program's page and prints its output: node web/tests/run-test-page.mjs test_engine [gtest flags]
import { serve, launch, runPage } from './browser.mjs';

const [name, ...args] = process.argv.slice(2);
const server = await serve();
const browser = await launch();
try {
  const { status, log } = await runPage(browser, server.url, { name: `tests/${name}`, args });
  for (const line of log) console.log(line);
  process.exitCode = status === 0 ? 0 : 1;
} finally {
  await browser.close();
  server.stop();
}
