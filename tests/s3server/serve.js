'use strict';
// The S3-compatible server of the tests: s3rver on 127.0.0.1 with a port of
// its own choosing, printed as the first line on stdout. s3rver itself takes
// any Signature Version 4 request of a known access key, so the layer in
// front of it checks every signature and payload hash as a service does and
// refuses a request that does not match; objects may be read without
// signing, as from a public bucket. It also aborts multipart uploads,
// which s3rver cannot, and can log requests, answer "slow down" or drop a
// connection for the tests that need a misbehaving server.
//
// node serve.js --dir DIR --bucket NAME --key ACCESS:SECRET
//               [--log FILE] [--busy N] [--drop-part N]

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { PassThrough } = require('stream');
const S3rver = require('s3rver');
const AWSAccount = require('s3rver/lib/models/account');

function options(argv) {
  const o = { buckets: [], keys: [], busy: 0, dropPart: 0 };
  for (let i = 2; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (name === '--dir') o.dir = value;
    else if (name === '--bucket') o.buckets.push(value);
    else if (name === '--key') o.keys.push(value.split(':'));
    else if (name === '--log') o.log = value;
    else if (name === '--busy') o.busy = Number(value);
    else if (name === '--drop-part') o.dropPart = Number(value);
    else throw new Error('unknown option ' + name);
  }
  return o;
}

const sha256 = data => crypto.createHash('sha256').update(data).digest('hex');
const hmac = (key, data) => crypto.createHmac('sha256', key).update(data).digest();
const rfc3986 = text =>
  encodeURIComponent(text).replace(/[!'()*]/g, c => '%' + c.charCodeAt(0).toString(16).toUpperCase());

function canonicalQuery(rawQuery) {
  if (!rawQuery) return '';
  return rawQuery
    .split('&')
    .map(pair => {
      const at = pair.indexOf('=');
      const name = at < 0 ? pair : pair.slice(0, at);
      const value = at < 0 ? '' : pair.slice(at + 1);
      return [rfc3986(decodeURIComponent(name)), rfc3986(decodeURIComponent(value))];
    })
    .sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : 0))
    .map(([name, value]) => name + '=' + value)
    .join('&');
}

function s3Error(ctx, status, code, message) {
  ctx.status = status;
  ctx.type = 'application/xml';
  ctx.body = `<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>${code}</Code><Message>${message}</Message></Error>`;
}

// The signature a service computes for the request; null when the
// Authorization header cannot be read.
function expectedSignature(req, secrets) {
  const auth = /^AWS4-HMAC-SHA256 Credential=([^/]+)\/([^,]+), ?SignedHeaders=([^,]+), ?Signature=([0-9a-f]+)$/.exec(
    req.headers.authorization || '',
  );
  if (!auth) return null;
  const [, accessKey, scope, signedHeaders, signature] = auth;
  const secret = secrets.get(accessKey);
  const [rawPath, rawQuery] = req.url.split(/\?(.*)/s);
  const headers = signedHeaders
    .split(';')
    .map(name => name + ':' + String(req.headers[name] || '').trim().replace(/ +/g, ' ') + '\n')
    .join('');
  const canonical = [
    req.method,
    rawPath,
    canonicalQuery(rawQuery),
    headers,
    signedHeaders,
    req.headers['x-amz-content-sha256'] || '',
  ].join('\n');
  const stringToSign = ['AWS4-HMAC-SHA256', req.headers['x-amz-date'], scope, sha256(canonical)].join('\n');
  const [date, region, service, terminal] = scope.split('/');
  let key = hmac('AWS4' + (secret || ''), date);
  for (const part of [region, service, terminal]) key = hmac(key, part);
  return { accessKey, known: secret !== undefined, signature, expected: hmac(key, stringToSign).toString('hex') };
}

async function readBody(req) {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  return Buffer.concat(chunks);
}

async function main() {
  const o = options(process.argv);
  const secrets = new Map(o.keys);
  const account = new AWSAccount(123456789012, 'zamo-tests');
  for (const [accessKey, secret] of o.keys) account.createKeyPair(accessKey, secret);

  const server = new S3rver({
    address: '127.0.0.1',
    port: 0,
    silent: true,
    directory: o.dir,
    configureBuckets: o.buckets.map(name => ({ name })),
  });
  let busyLeft = o.busy;

  server.middleware.unshift(async (ctx, next) => {
    const req = ctx.req;
    const body = ['PUT', 'POST'].includes(req.method) ? await readBody(req) : Buffer.alloc(0);
    if (o.log)
      fs.appendFileSync(
        o.log,
        JSON.stringify({ method: req.method, url: req.url, headers: req.headers, body: body.toString('base64') }) +
          '\n',
      );
    const query = new URLSearchParams(req.url.split(/\?(.*)/s)[1] || '');
    if (o.dropPart && req.method === 'PUT' && query.get('partNumber') === String(o.dropPart)) {
      req.socket.destroy();
      return;
    }
    if (busyLeft > 0) {
      busyLeft -= 1;
      return s3Error(ctx, 503, 'SlowDown', 'Please reduce your request rate.');
    }
    // Objects are public to read, as behind a public address.
    const anonymousRead = !req.headers.authorization && req.method === 'GET' && ctx.path.split('/').length > 2;
    if (anonymousRead) return next();
    const signed = expectedSignature(req, secrets);
    if (!signed) return s3Error(ctx, 403, 'AccessDenied', 'Access Denied');
    if (!signed.known) return s3Error(ctx, 403, 'InvalidAccessKeyId', 'The access key does not exist.');
    if (signed.signature !== signed.expected)
      return s3Error(ctx, 403, 'SignatureDoesNotMatch', 'The request signature does not match.');
    const claimed = req.headers['x-amz-content-sha256'];
    if (claimed !== 'UNSIGNED-PAYLOAD' && claimed !== sha256(body))
      return s3Error(ctx, 400, 'XAmzContentSHA256Mismatch', 'The payload hash does not match.');
    if (req.method === 'DELETE' && query.has('uploadId')) {
      const uploads = server.store.getResourcePath(ctx.path.split('/')[1], undefined, 'uploads');
      const folder = path.join(uploads, path.basename(query.get('uploadId')));
      if (!fs.existsSync(folder)) return s3Error(ctx, 404, 'NoSuchUpload', 'The upload does not exist.');
      fs.rmSync(folder, { recursive: true });
      ctx.status = 204;
      return;
    }
    // The body was read for its hash: s3rver gets it again from here.
    const replay = new PassThrough();
    replay.headers = req.headers;
    replay.end(body);
    ctx.req = replay;
    return next();
  });

  const { port } = await server.run();
  process.stdout.write(port + '\n');
  process.on('SIGTERM', () => server.close(() => process.exit(0)));
}

main().catch(error => {
  process.stderr.write(String(error.stack || error) + '\n');
  process.exit(1);
});
