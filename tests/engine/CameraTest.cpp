// Cameras: screen points to world points at a depth and back, the ray through a
// screen point, and which camera is the scene's.
#include "tests/engine/CoreTestSupport.h"

#include "engine/render/Camera.h"

namespace {

using engine::Camera;
using engine::Vec3;

class CameraTest : public coretest::CoreTest {
public:
    CameraTest() { engine().platform().size = {720, 1280}; }
    Camera* makeCamera(Vec3 position, Vec3 euler) {
        auto& o = *engine().activeScene()->createObject("Cam");
        o.setPosition(position);
        o.setEuler(euler);
        return o.add<Camera>();
    }
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, AnOrthographicCameraMapsPixelsToWorldUnitsAtAnyDepth) {
    Camera* cam = makeCamera({10, 20, -10}, {0, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 5;  // 10 units across the 1280 pixels of height
    // The screen's centre is the camera's axis; its top edge is 5 units up.
    ExpectNear(cam->screenToWorldPoint({360, 640, 0}), {10, 20, -10});
    ExpectNear(cam->screenToWorldPoint({360, 1280, 3}), {10, 25, -7});
    ExpectNear(cam->screenToWorldPoint({0, 640, 0}), {10 - 5 * 720.0f / 1280.0f, 20, -10});
    for (Vec3 p : {Vec3(12, 18, 0), Vec3(7.5f, 24, 30), Vec3(10, 20, -10)}) {
        const Vec3 s = cam->worldToScreenPoint(p);
        EXPECT_NEAR(s.z, p.z + 10, 1e-4f);
        ExpectNear(cam->screenToWorldPoint(s), p);
    }
}

TEST_F(CameraTest, APerspectiveCameraWidensWithDepthAndRoundTrips) {
    Camera* cam = makeCamera({0, 2, -5}, {20, 30, 0});
    cam->fieldOfView = 60;
    // At depth d the top edge of the screen is d * tan(30 deg) above the axis.
    Camera* straight = makeCamera({0, 0, 0}, {0, 0, 0});
    ExpectNear(straight->screenToWorldPoint({360, 1280, 10}), {0, 10 * std::tan(glm::radians(30.0f)), 10});
    ExpectNear(straight->worldToScreenPoint({0, 0, 4}), {360, 640, 4});
    for (Vec3 p : {Vec3(1, 2, 3), Vec3(-4, 0, 12), Vec3(0.5f, 5, 40)}) {
        const Vec3 s = cam->worldToScreenPoint(p);
        ExpectNear(cam->screenToWorldPoint(s), p);
        // The projection matrix agrees with the screen point.
        const glm::vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * glm::vec4(p, 1);
        EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 720, s.x, 0.05f);
        EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 1280, s.y, 0.05f);
    }
    const engine::Ray ray = cam->screenPointToRay({100, 900});
    const Vec3 onRay = cam->worldToScreenPoint(ray.origin + ray.direction * 25.0f);
    EXPECT_NEAR(onRay.x, 100, 0.01f);
    EXPECT_NEAR(onRay.y, 900, 0.01f);
}

TEST_F(CameraTest, AViewportRectanglePlacesTheCameraOnPartOfTheScreen) {
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0});
    cam->orthographic = true;
    cam->viewport = {0.5f, 0, 0.5f, 0.5f};  // the lower right quarter: 360 x 640 pixels
    ExpectNear(cam->worldToScreenPoint({0, 0, 1}), {540, 320, 1});
    ExpectNear(cam->screenToWorldPoint({720, 640, 0}), {5 * 360.0f / 640.0f, 5, 0});
}

TEST_F(CameraTest, TheMainCameraIsTheOneTaggedSoElseTheFirst) {
    EXPECT_EQ(Camera::Main(engine()), nullptr);
    Camera* first = makeCamera({0, 0, 0}, {0, 0, 0});
    Camera* tagged = makeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::Main(engine()), first);
    tagged->object().setTag("MainCamera");
    EXPECT_EQ(Camera::Main(engine()), tagged);
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::Main(engine()), first);
}

TEST_F(CameraTest, LookAtTurnsTheCameraSoTheTargetIsInTheMiddle) {
    Camera* cam = makeCamera({3, 4, -6}, {0, 0, 0});
    cam->lookAt({-2, 0, 5});
    const Vec3 s = cam->worldToScreenPoint({-2, 0, 5});
    EXPECT_NEAR(s.x, 360, 0.01f);
    EXPECT_NEAR(s.y, 640, 0.01f);
    EXPECT_GT(s.z, 0);
}

}  // namespace
