"""The invigilator machine's "/proxy/" service: answers as the exam client
expects them, from the roster and the sample package."""

import hashlib
import json
import os
import re
from email import policy
from email.parser import BytesParser
from urllib.parse import parse_qs

from sim_state import EXAM_OVER  # noqa: F401  (re-exported for readers)


def envelope(data=None, ret=0, errcode=0, msg="success"):
    """The answer envelope; an error answer carries "data": null."""
    return {"ret": ret, "errcode": errcode, "msg": msg, "data": data}


def first(query, name):
    values = query.get(name)
    return values[0] if values else None


def parse_multipart(content_type, body):
    """Fields and files of a multipart/form-data body.

    The body is cut at its boundary lines byte for byte (a file part may hold
    any bytes, and the client labels it multipart/form-data itself); each
    part's header block is read with Python's email parser.
    """
    header = BytesParser(policy=policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n", headersonly=True)
    boundary = header.get_param("boundary")
    fields, files = {}, []
    if not boundary:
        return fields, files
    delimiter = b"--" + boundary.encode("latin-1")
    for chunk in body.split(delimiter)[1:]:
        if chunk.startswith(b"--"):
            break  # the closing delimiter
        head, _, content = chunk.partition(b"\r\n\r\n")
        if content.endswith(b"\r\n"):
            content = content[:-2]
        part = BytesParser(policy=policy.HTTP).parsebytes(head.lstrip(b"\r\n") + b"\r\n\r\n",
                                                          headersonly=True)
        name = part.get_param("name", header="content-disposition")
        filename = part.get_filename()
        if filename is not None:
            files.append({"name": name, "filename": filename,
                          "content_type": part.get_content_type(),
                          "size": len(content),
                          "md5": hashlib.md5(content).hexdigest(),
                          "data": content})
        else:
            fields[name] = content.decode("utf-8", errors="replace")
    return fields, files


class InvigilatorApi:
    def __init__(self, roster, package, state, upload_dir=None):
        self.by_number = {s["studentNo"]: s for s in roster}
        self.by_id = {str(s["userId"]): s for s in roster}
        self.package = package
        self.state = state
        self.upload_dir = upload_dir

    # Dispatch -------------------------------------------------------------
    @staticmethod
    def describe(path, headers, body, record):
        """Adds what a test wants to see of the request to its record, handled
        or not: the fields and files of an upload."""
        if path == "/proxy/listenfile/correct":
            fields, files = parse_multipart(headers.get("Content-Type", ""), body)
            record["form"] = {"fields": fields,
                              "files": [{k: v for k, v in f.items() if k != "data"} for f in files]}

    def handle(self, method, path, raw_query, headers, body, record):
        """(status, content type, body bytes) for one request."""
        query = parse_qs(raw_query, keep_blank_values=True)
        routes = {
            ("GET", "/proxy/connect"): self.connect,
            ("GET", "/proxy/user/getUserInfo"): self.get_user_info,
            ("POST", "/proxy/user/status"): self.status,
            ("GET", "/proxy/user/update/statusCode"): self.update("statusCode"),
            ("GET", "/proxy/user/update/isDownload"): self.update("isDownload"),
            ("GET", "/proxy/user/update/isFinish"): self.update("isFinish"),
            ("GET", "/proxy/user/update/progress"): self.update("progress"),
            ("GET", "/proxy/user/getUserWorks"): self.get_user_works,
            ("GET", "/proxy/user/examStatus"): self.exam_status,
            ("GET", "/proxy/package/downloadFile"): self.download,
            ("POST", "/proxy/listenfile/correct"): self.upload,
            ("POST", "/proxy/listenspeak/submit"): self.submit,
            ("POST", "/proxy/v1/evora/submitWork"): self.submit,
        }
        route = routes.get((method, path))
        if route is None:
            return 404, "text/plain", b"not found"
        result = route(query, headers, body, record)
        if isinstance(result, tuple):
            return result
        return 200, "application/json;charset=UTF-8", \
            json.dumps(result, ensure_ascii=False).encode("utf-8")

    def user_of(self, query, key="userId"):
        return self.by_id.get(first(query, key) or "")

    # Operations -------------------------------------------------------------
    def connect(self, query, headers, body, record):
        return envelope({})

    def get_user_info(self, query, headers, body, record):
        student = self.by_number.get(first(query, "userId") or "")
        if student is None:
            return envelope(ret=1, errcode=1001, msg="获取用户信息失败")
        return envelope(dict(student))

    def status(self, query, headers, body, record):
        try:
            report = json.loads(body.decode("utf-8"))
        except ValueError:
            return envelope(ret=1, errcode=400, msg="心跳数据格式错误")
        if not isinstance(report, dict) or str(report.get("userId", "")) not in self.by_id:
            return envelope(ret=1, errcode=404, msg="用户不存在")
        return envelope({})

    def update(self, key):
        def answer(query, headers, body, record):
            if self.user_of(query) is None:
                return envelope(ret=1, errcode=404, msg="用户不存在")
            if first(query, key) is None:
                return envelope(ret=1, errcode=400, msg="缺少参数" + key)
            return envelope({})
        return answer

    def works_data(self, student):
        return {
            "workId": "W%d" % student["userId"],
            "classId": "C0703",
            "examData": {
                "downLoadUrl": self.package.file_name,
                "packageId": "P1001",
                "cId": "LS-0701",
                "versionId": "12",
                "parentVersionId": "10",
                "moduleId": "15",
                "contentId": "CT-0701",
                "resourceName": "七年级英语听说模拟考试（一）",
                "resourceType": "3",
                "checkedResource": "1",
                "workScore": 30.0,
                "md5": self.package.md5,
            },
        }

    def get_user_works(self, query, headers, body, record):
        student = self.user_of(query)
        if student is None:
            return envelope(ret=1, errcode=404, msg="用户不存在")
        return envelope(self.works_data(student))

    def exam_status(self, query, headers, body, record):
        if self.user_of(query) is None:
            return envelope(ret=1, errcode=404, msg="用户不存在")
        return envelope({"examStatus": self.state.exam_status})

    def download(self, query, headers, body, record):
        name = re.split(r"[/\\]", first(query, "filename") or "")[-1]
        if name != self.package.file_name:
            return 404, "text/plain", b"no such package"
        return 200, "application/zip", self.package.data

    def upload(self, query, headers, body, record):
        fields, files = parse_multipart(headers.get("Content-Type", ""), body)
        if self.user_of(query, "userid") is None:
            return envelope(ret=1, errcode=404, msg="用户不存在")
        voice = [f for f in files if f["name"] == "voice"]
        if not voice or voice[0]["size"] == 0 or not fields.get("sessionId"):
            return envelope(ret=1, errcode=400, msg="上传参数错误")
        if self.upload_dir:
            safe = re.sub(r"[^A-Za-z0-9._-]", "_", os.path.basename(voice[0]["filename"]))
            with open(os.path.join(self.upload_dir, safe), "wb") as f:
                f.write(voice[0]["data"])
        self.state.hold("uploads", {
            "seq": record.get("seq"), "userid": first(query, "userid"),
            "sessionId": fields["sessionId"], "versionId": fields.get("versionId", ""),
            "filename": voice[0]["filename"], "size": voice[0]["size"], "md5": voice[0]["md5"]})
        return envelope({"sessionId": fields["sessionId"], "score": 0})

    def submit(self, query, headers, body, record):
        if self.user_of(query, "userid") is None:
            return envelope(ret=1, errcode=404, msg="用户不存在")
        try:
            work = json.loads(body.decode("utf-8"))
        except ValueError:
            return envelope(ret=1, errcode=400, msg="提交数据格式错误")
        session = first(query, "sessionId") or ""
        if isinstance(work, dict) and isinstance(work.get("sessionId"), str):
            session = work["sessionId"]
        self.state.hold("submissions", {"seq": record.get("seq"), "path": record.get("path"),
                                        "userid": first(query, "userid"), "sessionId": session,
                                        "body": record.get("body")})
        return envelope({"body": {"sessionId": session}})
